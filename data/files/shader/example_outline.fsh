// Outline of a figure: where the pixel itself is clear but its neighbours
// within u_radius (texture units) carry enough alpha (u_threshold, summed
// over eight directions), the outline colour (0-255 per channel) shows.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform vec3 u_outlineColor;
uniform float u_radius;
uniform float u_threshold;

void main()
{
    vec4 base = texture2D(EN_Texture0, v_texCoord);
    float r = u_radius;
    float d = u_radius * 0.7071;
    float around = texture2D(EN_Texture0, v_texCoord + vec2(r, 0.0)).a
                 + texture2D(EN_Texture0, v_texCoord - vec2(r, 0.0)).a
                 + texture2D(EN_Texture0, v_texCoord + vec2(0.0, r)).a
                 + texture2D(EN_Texture0, v_texCoord - vec2(0.0, r)).a
                 + texture2D(EN_Texture0, v_texCoord + vec2(d, d)).a
                 + texture2D(EN_Texture0, v_texCoord - vec2(d, d)).a
                 + texture2D(EN_Texture0, v_texCoord + vec2(d, -d)).a
                 + texture2D(EN_Texture0, v_texCoord + vec2(-d, d)).a;
    float outline = clamp(around / u_threshold, 0.0, 1.0) * (1.0 - base.a);
    vec3 color = u_outlineColor / 255.0;
    gl_FragColor = v_fragmentColor * vec4(base.rgb * base.a + color * outline, base.a + outline);
}
