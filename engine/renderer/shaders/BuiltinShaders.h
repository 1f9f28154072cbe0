/*
 * GLSL source text for 2D drawing, labels, 3D meshes, skinning and lighting. A program pairs a
 * vertex with a fragment source, and the two must agree on their varyings, such as v_fragmentColor
 * and v_texCoord in 2D or TextureCoordOut in 3D. The skinned and lit sources are joined from
 * shared pieces when the program starts. A lit pair needs the same light-count macros in both
 * stages, as they size the varying arrays and remove the code for absent lights.
 */
#pragma once

#include <string>

// Sources of the engine's built-in programs. GLProgram compiles each behind
// its precision line and built-in uniform header, so EN_* need no declaration.

namespace engine::shaders {

// Position, texture coordinates and colour, placed by the MVP matrix.
inline constexpr const char* positionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = EN_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The same for vertices already in model-view space (batched quads).
inline constexpr const char* positionTextureColorNoMVPVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = EN_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Batched quads without colour: the renderer's own twin of the sprite
// program for quads that are all white and opaque (with positionTextureFrag).
inline constexpr const char* positionTextureNoMVPVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = EN_PMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// Fits both vertex sources above that pass a colour. Texel and colour are multiplied per
// component: (0.8, 0.8, 0.8, 1) under a colour of (1, 0.5, 0.5, 1) gives (0.8, 0.4, 0.4, 1).
inline constexpr const char* positionTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(EN_Texture0, v_texCoord);
}
)";

// The test looks at the texture's alpha alone, before the vertex colour: with a threshold of 0.5,
// a texel alpha of 0.6 is kept even if a vertex alpha of 0.5 brings the output down to 0.3.
// Equality counts as a miss, so a threshold of 0 still drops fully transparent texels.
inline constexpr const char* positionTextureColorAlphaTestFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float EN_alpha_value;

void main()
{
    vec4 texColor = texture2D(EN_Texture0, v_texCoord);
    // Pixels at or below the threshold leave the stencil and colour alone.
    if ( texColor.a <= EN_alpha_value )
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// For untextured shapes. No texture coordinate is passed on, so a fragment source that reads
// v_texCoord does not link with it.
inline constexpr const char* positionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = EN_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// Takes v_fragmentColor from positionColorVert or positionUColorVert and samples nothing, so the
// bound texture has no effect.
inline constexpr const char* positionColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Writes only v_texCoord, so it fits positionTextureFrag and positionTextureUColorFrag; a source
// that reads v_fragmentColor would fail to link.
inline constexpr const char* positionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = EN_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// The texel goes out untouched, the same result as positionTextureColorFrag with a colour of (1,
// 1, 1, 1); that is why white, opaque quads can do without their colour attribute.
inline constexpr const char* positionTextureFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(EN_Texture0, v_texCoord);
}
)";

// One colour tints the whole draw. GL sets uniforms to zero when a program links, so until u_color
// is set the output is (0, 0, 0, 0).
inline constexpr const char* positionTextureUColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

uniform vec4 u_color;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(EN_Texture0, v_texCoord) * u_color;
}
)";

// Alpha-only textures: the colour keeps its rgb, the texture gives coverage.
inline constexpr const char* positionTextureA8ColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb,
                        v_fragmentColor.a * texture2D(EN_Texture0, v_texCoord).a);
}
)";

// The uniform colour travels through v_fragmentColor so that positionColorFrag works here
// unchanged. gl_PointSize counts only when points are drawn.
inline constexpr const char* positionUColorVert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = EN_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Anti-aliased dots and lines of the draw node: the texture coordinates run
// from -1 to 1 across the shape and everything beyond length 1 is cut.
inline constexpr const char* positionLengthTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_color;
varying mediump vec2 v_texcoord;
#else
varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = EN_MVPMatrix * a_position;
}
)";

// step gives 1 from its edge on, so the rim itself is kept: (0.6, 0.8) has length 1 and shows,
// while (0.8, 0.8) has length 1.13 and is multiplied by 0. A cut pixel becomes (0, 0, 0, 0), which
// changes nothing under premultiplied blending, but it is not discarded.
inline constexpr const char* positionLengthTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
varying mediump vec2 v_texcoord;
#else
varying vec2 v_texcoord;
#endif

varying vec4 v_color;

void main()
{
    gl_FragColor = v_color*step(0.0, 1.0 - length(v_texcoord));
}
)";

inline constexpr const char* labelDistanceFieldNormalFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(EN_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
}
)";

// alpha covers the glyph as in labelDistanceFieldNormalFrag, and mu adds the glow around it.
// Because of the square root, mu starts to rise at a distance value of 0.25. At 0.36 the root is
// 0.6, so mu is 0.104 while alpha is 0, and the effect colour shows faintly. A half transparent
// text colour lets the effect colour through inside the glyph.
inline constexpr const char* labelDistanceFieldGlowFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(EN_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;
    // The glow fades in over the outer half of the distance field.
    float mu = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);
}
)";

// The texture's alpha is coverage and is used as it is, with no edge to compute. It scales only
// the output's alpha; rgb does not depend on it.
inline constexpr const char* labelNormalFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    gl_FragColor = v_fragmentColor *
                   vec4(u_textColor.rgb, u_textColor.a * texture2D(EN_Texture0, v_texCoord).a);
}
)";

// Glyph coverage in alpha, outline coverage in red.
inline constexpr const char* labelOutlineFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    vec4 texel = texture2D(EN_Texture0, v_texCoord);
    float glyph = texel.a;
    float outline = texel.r;
    if (outline > 0.0) {
        vec4 color = u_textColor * glyph + u_effectColor * (1.0 - glyph);
        gl_FragColor = v_fragmentColor * vec4(color.rgb, max(glyph, outline) * color.a);
    } else {
        discard;
    }
}
)";

// 3D meshes carry texture coordinates with v pointing up.
inline constexpr const char* position3DTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying vec2 TextureCoordOut;

void main()
{
    gl_Position = EN_MVPMatrix * a_position;
    TextureCoordOut = a_texCoord;
    TextureCoordOut.y = 1.0 - TextureCoordOut.y;
}
)";

// Reads no varying, so it links with a vertex source whether or not that one writes
// TextureCoordOut.
inline constexpr const char* color3DFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

uniform vec4 u_color;

void main()
{
    gl_FragColor = u_color;
}
)";

// The vertex stage has already turned v over. No default float precision is set here, and GLSL ES
// has none for fragment stages, so u_color depends on the precision line that GLProgram puts in
// front.
inline constexpr const char* colorTexture3DFrag = R"(
#ifdef GL_ES
varying mediump vec2 TextureCoordOut;
#else
varying vec2 TextureCoordOut;
#endif
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(EN_Texture0, TextureCoordOut) * u_color;
}
)";

// Joint palette blending shared by the skinned vertex sources: each joint is
// three rows of an affine matrix; joints 2 to 4 count only with a weight.
inline constexpr const char* skinningPalette = R"(
const int SKINNING_JOINT_COUNT = 60;
uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];

void blendPalette(out vec4 row1, out vec4 row2, out vec4 row3)
{
    float weight = a_blendWeight[0];
    int index = int(a_blendIndex[0]) * 3;
    row1 = u_matrixPalette[index] * weight;
    row2 = u_matrixPalette[index + 1] * weight;
    row3 = u_matrixPalette[index + 2] * weight;

    weight = a_blendWeight[1];
    if (weight > 0.0) {
        index = int(a_blendIndex[1]) * 3;
        row1 += u_matrixPalette[index] * weight;
        row2 += u_matrixPalette[index + 1] * weight;
        row3 += u_matrixPalette[index + 2] * weight;
    }
    weight = a_blendWeight[2];
    if (weight > 0.0) {
        index = int(a_blendIndex[2]) * 3;
        row1 += u_matrixPalette[index] * weight;
        row2 += u_matrixPalette[index + 1] * weight;
        row3 += u_matrixPalette[index + 2] * weight;
    }
    weight = a_blendWeight[3];
    if (weight > 0.0) {
        index = int(a_blendIndex[3]) * 3;
        row1 += u_matrixPalette[index] * weight;
        row2 += u_matrixPalette[index + 1] * weight;
        row3 += u_matrixPalette[index + 2] * weight;
    }
}
)";

// The attributes stand before skinningPalette because blendPalette reads two of them, and GLSL
// needs them declared first. Joint 2 uses palette rows 6, 7 and 8. Each row is dotted with (x, y,
// z, 1), so its fourth value is a translation: the row (1, 0, 0, 5) takes (2, 3, 4) to x = 7.
// Weights need to add up to 1; a smaller sum pulls the point toward the origin, as w stays 1.
inline const std::string skinPositionTextureVert = std::string(R"(
attribute vec3 a_position;
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;
attribute vec2 a_texCoord;
)") + skinningPalette + R"(
varying vec2 TextureCoordOut;

void main()
{
    vec4 row1, row2, row3;
    blendPalette(row1, row2, row3);
    vec4 position = vec4(a_position, 1.0);
    vec4 skinned = vec4(dot(position, row1), dot(position, row2), dot(position, row3), position.w);
    gl_Position = EN_MVPMatrix * skinned;
    TextureCoordOut = a_texCoord;
    TextureCoordOut.y = 1.0 - TextureCoordOut.y;
}
)";

// Lit meshes: the light counts come from macros put in front of both stages.
inline constexpr const char* lightVertexDeclarations = R"(
#if MAX_POINT_LIGHT_NUM
uniform vec3 u_PointLightSourcePosition[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if MAX_SPOT_LIGHT_NUM
uniform vec3 u_SpotLightSourcePosition[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
varying vec3 v_normal;
#endif
varying vec2 TextureCoordOut;

void passLighting(vec4 ePosition, vec3 normal)
{
#if MAX_POINT_LIGHT_NUM
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
        v_vertexToPointLightDirection[i] = u_PointLightSourcePosition[i] - ePosition.xyz;
#endif
#if MAX_SPOT_LIGHT_NUM
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
        v_vertexToSpotLightDirection[i] = u_SpotLightSourcePosition[i] - ePosition.xyz;
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
    v_normal = EN_NormalMatrix * normal;
#endif
}
)";

// The position goes to eye space before projection because passLighting subtracts it from the
// light positions, which must therefore be in eye space too. With all light counts at 0,
// passLighting has an empty body.
inline const std::string positionNormalTextureVert = std::string(R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
)") + lightVertexDeclarations + R"(
void main()
{
    vec4 ePosition = EN_MVMatrix * a_position;
    passLighting(ePosition, a_normal);
    TextureCoordOut = a_texCoord;
    TextureCoordOut.y = 1.0 - TextureCoordOut.y;
    gl_Position = EN_PMatrix * ePosition;
}
)";

// Skinning comes first, then the same path as positionNormalTextureVert. The normal has w = 0, so
// translation drops out: the row (1, 0, 0, 5) moves a point by 5 but leaves the normal (1, 0, 0)
// at x = 1.
inline const std::string skinPositionNormalTextureVert = std::string(R"(
attribute vec3 a_position;
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
)") + skinningPalette + lightVertexDeclarations + R"(
void main()
{
    vec4 row1, row2, row3;
    blendPalette(row1, row2, row3);
    vec4 position = vec4(a_position, 1.0);
    vec4 skinned = vec4(dot(position, row1), dot(position, row2), dot(position, row3), 1.0);
    vec4 normal = vec4(a_normal, 0.0);
    vec3 skinnedNormal = vec3(dot(normal, row1), dot(normal, row2), dot(normal, row3));

    vec4 ePosition = EN_MVMatrix * skinned;
    passLighting(ePosition, skinnedNormal);
    TextureCoordOut = a_texCoord;
    TextureCoordOut.y = 1.0 - TextureCoordOut.y;
    gl_Position = EN_PMatrix * ePosition;
}
)";

// Ambient plus every light, as a colour to multiply the surface with.
inline constexpr const char* lightFragmentDeclarations = R"(
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
uniform vec3 u_DirLightSourceColor[MAX_DIRECTIONAL_LIGHT_NUM];
uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourceColor[MAX_POINT_LIGHT_NUM];
uniform float u_PointLightSourceRangeInverse[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourceColor[MAX_SPOT_LIGHT_NUM];
uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceInnerAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceOuterAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceRangeInverse[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
uniform vec3 u_AmbientLightSourceColor;
uniform vec4 u_color;

#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
#define ENGINE_HAS_LIGHTS 1
varying vec3 v_normal;

vec3 diffuse(vec3 normal, vec3 toLight, vec3 color, float attenuation)
{
    return color * max(dot(normal, toLight), 0.0) * attenuation;
}

vec4 lightColor()
{
    vec3 n = normalize(v_normal);
    vec4 combined = vec4(u_AmbientLightSourceColor, 1.0);
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i) {
        vec3 direction = normalize(u_DirLightSourceDirection[i] * 2.0);
        combined.xyz += diffuse(n, -direction, u_DirLightSourceColor[i], 1.0);
    }
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i) {
        vec3 d = v_vertexToPointLightDirection[i] * u_PointLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(d, d), 0.0, 1.0);
        combined.xyz += diffuse(n, normalize(v_vertexToPointLightDirection[i]), u_PointLightSourceColor[i], attenuation);
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i) {
        vec3 d = v_vertexToSpotLightDirection[i] * u_SpotLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(d, d), 0.0, 1.0);
        vec3 l = normalize(v_vertexToSpotLightDirection[i]);
        vec3 spotDirection = normalize(u_SpotLightSourceDirection[i] * 2.0);
        attenuation *= smoothstep(u_SpotLightSourceOuterAngleCos[i], u_SpotLightSourceInnerAngleCos[i],
                                  dot(spotDirection, -l));
        combined.xyz += diffuse(n, l, u_SpotLightSourceColor[i], attenuation);
    }
#endif
    return combined;
}
#endif
)";

// lightColor starts from the ambient colour with an alpha of 1 and adds lights to rgb only, so the
// output alpha is that of u_color. Point and spot lights fade by the square of distance over
// range: with a range of 10, 0.75 is left at distance 5 and nothing from 10 on. With no lights
// compiled in, the ambient colour is not applied either.
inline const std::string colorNormalFrag = std::string(R"(
#ifdef GL_ES
precision mediump float;
#endif
)") + lightFragmentDeclarations + R"(
void main()
{
#ifdef ENGINE_HAS_LIGHTS
    gl_FragColor = u_color * lightColor();
#else
    gl_FragColor = u_color;
#endif
}
)";

// As colorNormalFrag, with the texel multiplied in, so alpha is the texture's times that of
// u_color. Spot lights also fade between two cone cosines: with 0.8 outer and 0.9 inner, a
// direction at 0.85 keeps half. The outer cosine has to be the smaller, since smoothstep is
// undefined otherwise.
inline const std::string colorNormalTextureFrag = std::string(R"(
#ifdef GL_ES
precision mediump float;
#endif
)") + lightFragmentDeclarations + R"(
varying vec2 TextureCoordOut;

void main()
{
#ifdef ENGINE_HAS_LIGHTS
    gl_FragColor = texture2D(EN_Texture0, TextureCoordOut) * u_color * lightColor();
#else
    gl_FragColor = texture2D(EN_Texture0, TextureCoordOut) * u_color;
#endif
}
)";

}  // namespace engine::shaders
