// Paints every drawn texel in one solid colour, scaled by the texel's coverage, so that a hit
// test can read "was anything drawn here" from one channel whatever the picture's colours.
uniform sampler2D u_texture;
uniform float u_color_red;
uniform float u_color_blue;

varying vec2 v_texCoord;

void main() {
    float a = texture2D(u_texture, v_texCoord).a;
    gl_FragColor = vec4(u_color_red / 255.0 * a, 0.0, u_color_blue / 255.0 * a, a);
}
