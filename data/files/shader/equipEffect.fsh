// Light running over an equipment part, drawn additively over the part.
// A diagonal band sweeps across with the game's frame time; the normal map
// ripples it. The node's colour and opacity give the light its tint.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_normalMap;
uniform float shadertime;

void main()
{
    vec4 base = texture2D(EN_Texture0, v_texCoord);
    vec3 n = texture2D(u_normalMap, v_texCoord * 4.0 + vec2(shadertime * 0.1, 0.0)).rgb * 2.0 - 1.0;
    float band = fract(v_texCoord.x + v_texCoord.y * 0.5 - shadertime * 0.4 + n.x * 0.05);
    float sweep = smoothstep(0.0, 0.12, band) * (1.0 - smoothstep(0.12, 0.3, band));
    float light = 0.35 + 0.65 * sweep * (0.5 + 0.5 * n.z);
    gl_FragColor = vec4(v_fragmentColor.rgb * light, v_fragmentColor.a * base.a * light);
}
