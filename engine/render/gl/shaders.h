// GLSL sources of the renderer's programs: lit surfaces (with waves for water), depth
// for the shadow map, the sky, particles and the flat 2D layer (UI, overlay).
#pragma once

namespace engine::gl::shaders {

// Waves are added after uModel, in world space, so neighbouring water meshes join without a step.
// The second wave runs along (0.6, 0.8), a unit vector, and is 1/0.7 times as long as the first.
// The slope is the height's exact derivative, so a change to either sine must be made in both.
// With uWave.x 0.4 each sine adds up to 0.2, the crest reaches 0.4 and vCrest is 1. The normal
// leaves here unnormalised; the fragment stage does that.
inline constexpr const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform int uWater;
uniform vec3 uWave;   // height, length, speed
uniform float uTime;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPos;
out vec3 vWorld;
out float vCrest;  // water: the wave's height over its crest height, -1 to 1

// Must match WaterSurface::heightAt.
float waveHeight(vec2 p, out vec2 slope) {
    float k = 6.2831853 / max(0.01, uWave.y);
    float s = uWave.z * uTime;
    float pa = k * (p.x + s);
    float pb = k * 0.7 * (p.y * 0.8 + p.x * 0.6) + s * k * 0.9;
    float h = uWave.x * 0.5;
    slope = h * vec2(k * cos(pa) + k * 0.7 * 0.6 * cos(pb), k * 0.7 * 0.8 * cos(pb));
    return h * (sin(pa) + sin(pb));
}

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = uNormalMatrix * aNormal;
    vCrest = 0.0;
    if (uWater == 1) {
        vec2 slope;
        float h = waveHeight(world.xz, slope);
        world.y += h;
        n = vec3(-slope.x, 1.0, -slope.y);
        vCrest = h / max(0.01, uWave.x);
    }
    vWorld = world.xyz;
    vNormal = n;
    vUv = aUv;
    vColor = aColor;
    vLightPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Points outside the sun's map count as lit, and the 0.0015 offset keeps a surface from shadowing
// itself through rounding. Faces turned from the sun skip the lookup, since their diffuse term is
// zero anyway. Ripples bend the normal after the diffuse light is worked out, so they alter only
// shine, glints and fresnel. Foam starts at vCrest 0.72 and is full at 0.98. Fog grows with the
// square of density times distance: 0.01 at 100 units gives 1 - exp(-1), about 0.63. It leaves
// alpha alone.
inline constexpr const char* kSurfaceFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPos;
in vec3 vWorld;
in float vCrest;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uLightDir;     // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uShadows;
uniform int uWater;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uWaterDetail;   // 1: ripples, glints and crest foam; 0: the plain waves
uniform float uTime;
out vec4 fragColor;

float sunlit() {
    if (uShadows == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One linear-filtered compare: the sampler blends four neighbours, soft enough.
    return texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
}

void main() {
    vec4 base = texture(uTexture, vUv) * uColor * vColor;
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float shade = diffuse > 0.0 ? sunlit() : 1.0;
    vec3 colour = base.rgb * (uAmbient + uLightColor * diffuse * shade);
    vec3 toEye = normalize(uEye - vWorld);
    if (uWater == 1) {
        float glints = 0.0;
        if (uWaterDetail == 1) {
            // Small ripples crossing the big waves: they break the sun's reflection into
            // glints and keep the surface alive between crests.
            vec2 p = vWorld.xz;
            float t = uTime;
            vec2 r = vec2(sin(p.x * 1.7 + t * 2.1) + sin(p.y * 2.3 - t * 1.7 + p.x * 0.6),
                          sin(p.y * 1.9 + t * 1.9) + sin(p.x * 2.9 + t * 2.3 - p.y * 0.4));
            n = normalize(n + vec3(r.x, 0.0, r.y) * 0.06);
            vec3 hv = normalize(toEye - uLightDir);
            glints = pow(max(dot(n, hv), 0.0), 400.0) * 2.5 * shade;
        }
        vec3 h = normalize(toEye - uLightDir);
        float shine = pow(max(dot(n, h), 0.0), 60.0) * shade;
        float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
        // Looking down, the water shows its own deeper colour; at a glance it mirrors the sky.
        vec3 deep = colour * vec3(0.55, 0.7, 0.8);
        colour = mix(deep, colour, 0.4 + 0.6 * fresnel);
        colour = mix(colour, uFogColor, fresnel * 0.5) + uLightColor * (shine * 0.8 + glints);
        if (uWaterDetail == 1) {
            float foam = smoothstep(0.72, 0.98, vCrest);
            colour = mix(colour, vec3(0.93, 0.97, 1.0), foam * 0.55);
        }
    }
    float d = length(uEye - vWorld);
    float fog = 1.0 - exp(-uFogDensity * uFogDensity * d * d);
    fragColor = vec4(mix(colour, uFogColor, clamp(fog, 0.0, 1.0)), base.a);
}
)";

// The position goes through the same uModel and uLightViewProj product as vLightPos in the surface
// shader; if the two differed, the depth compare would put shadows in the wrong place. There is no
// wave step here.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// Depth is written without any fragment output. No texture is read, so see-through texels cast
// solid shadows.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Needs no vertex buffer: ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that covers
// the screen. With z equal to w its depth is 1, the far plane, so against a buffer cleared to 1 a
// GL_LESS test would reject it.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 colour = mix(uHorizon, uTop, pow(up, 0.55));
    if (dir.y < 0.0) colour = mix(uHorizon, uHorizon * 0.82, clamp(-dir.y * 3.0, 0.0, 1.0));
    float sun = max(dot(dir, uSunDir), 0.0);
    colour += uSunColor * (pow(sun, 600.0) * 0.9 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(colour, 1.0);
}
)";

// There is no model matrix, so positions must already be in world space.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Makes a soft round spot without a texture: halfway from centre to edge r is 0.5 and alpha falls
// to a quarter. The corners, where r is about 1.41, clamp to nothing.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = clamp(1.0 - r, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * a * a);
}
)";

// The 2D layer: pixel coordinates from the bottom left; a texture (sprites) tinted by the
// vertex colour. A glyph's vertices say so in their normal's x: its colour takes the font
// atlas's red channel (on unit 1) as coverage, so text shares a draw with the images
// around it.
inline constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out float vGlyph;
void main() {
    vUv = aUv;
    vColor = aColor;
    vGlyph = aNormal.x;
    gl_Position = vec4(aPosition.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Quads that are not glyphs are always multiplied by uTexture, so a plain coloured one needs a
// white texture bound.
inline constexpr const char* kFlatFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in float vGlyph;
uniform sampler2D uTexture;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
    if (vGlyph > 0.5) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uFont, vUv).r);
    } else {
        fragColor = texture(uTexture, vUv) * vColor;
    }
}
)";

}  // namespace engine::gl::shaders
