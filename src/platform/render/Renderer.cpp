/*
 * Draws each frame with OpenGL into an off-screen target: background, 3D meshes, world-space
 * canvases, then overlay canvases. RenderFrame does this with the one State held in gState, and
 * its callers decide what follows: Render copies the result to the window and swaps, ReadFrame
 * copies it into a Texture. Init has to succeed first, since it opens the window whose GL context
 * the rest relies on, and Shutdown frees the GL objects before closing that window. Depth testing
 * is off, so what covers what is settled by sorting before drawing.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/image/Texture.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/GlResources.h"
#include "platform/render/Light.h"
#include "platform/render/Mat4.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SceneRenderers.h"
#include "platform/render/TextLayout.h"
#include "platform/render/UiGeometry.h"
#include "platform/render/VideoTextures.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"

namespace lv {

namespace {

// The varyings only the shapes and the radial fills read are left out of the plain variant
// (software GL sets each one up for every triangle).
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aClip;
layout(location = 4) in vec2 aLocal;
layout(location = 5) in vec4 aParams;
layout(location = 6) in vec4 aShape;
uniform mat4 uMvp;
out vec2 vPos;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vClip;
flat out vec4 vParams;
#if defined(SHAPE) || defined(RADIAL)
out vec2 vLocal;
#endif
#if defined(SHAPE) || defined(ROUNDCLIP)
flat out vec4 vShape;
#endif
void main() {
    vPos = aPos; vUv = aUv; vColor = aColor; vClip = aClip; vParams = aParams;
#if defined(SHAPE) || defined(RADIAL)
    vLocal = aLocal;
#endif
#if defined(SHAPE) || defined(ROUNDCLIP)
    vShape = aShape;
#endif
    gl_Position = uMvp * vec4(aPos, 0.0, 1.0);
}
)";

// Variants (UiProgram): with or without a texture, with or without the shapes (rounded
// rectangles, outlines, shadows, rounded clips), and radial fills. Software GL pays for
// every step of a program on every pixel, taken or not, so each quad gets the least it needs.
const char* kUiFragment = R"(
in vec2 vPos;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vClip;
flat in vec4 vParams;
#if defined(SHAPE) || defined(RADIAL)
in vec2 vLocal;
#endif
#if defined(SHAPE) || defined(ROUNDCLIP)
flat in vec4 vShape;
#endif
uniform sampler2D uTex;
out vec4 fragColor;
const float TAU = 6.28318530718;
#if defined(SHAPE) || defined(ROUNDCLIP)
// Signed distance to a rounded rectangle centred on the origin (negative inside).
float RoundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
// Coverage of the inside, blended over about one pixel (the distance's screen-space slope).
float Inside(float d) {
    return clamp(0.5 - d / max(fwidth(d), 1e-4), 0.0, 1.0);
}
#endif
void main() {
    if (vPos.x < vClip.x || vPos.y < vClip.y || vPos.x > vClip.z || vPos.y > vClip.w) discard;
    int mode = int(vParams.x + 0.5);
#ifdef TEXTURED
    vec4 t = texture(uTex, vUv);
    vec4 c = mode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
#else
    vec4 c = vColor;
#endif
#ifdef RADIAL
    if (mode == 2) {
        vec2 p = vLocal - vec2(0.5);
        if (dot(p, p) > 1e-10) {
            int origin = int(vParams.z + 0.5);
            vec2 o = origin == 0 ? vec2(0, -1) : origin == 1 ? vec2(1, 0) : origin == 2 ? vec2(0, 1) : vec2(-1, 0);
            float ccw = atan(o.x * p.y - o.y * p.x, dot(o, p));
            float a = vParams.w > 0.5 ? -ccw : ccw;
            if (a < 0.0) a += TAU;
            if (a > vParams.y * TAU) discard;
        }
    }
#endif
#ifdef SHAPE
    {
        vec2 p = (vLocal - vec2(0.5)) * vShape.xy;
        vec2 halfSize = 0.5 * vShape.xy;
        float d = RoundedBox(p, halfSize, vShape.z);
        float cover = Inside(d);
        if (vParams.y > 0.0) cover *= 1.0 - Inside(d + vParams.y);
        c.a *= cover;
        float blur = vParams.z;
        if (blur > 0.0) {
            // The shadow: a black rounded rectangle a third of the blur lower, fading out
            // over the blur, with the shape drawn over it.
            float ds = RoundedBox(p + vec2(0.0, blur / 3.0), halfSize, vShape.z);
            float shadow = vParams.w * vColor.a * (1.0 - smoothstep(-0.5 * blur, blur, ds));
            float a = c.a + shadow * (1.0 - c.a);
            c = vec4(c.rgb * (c.a / max(a, 1e-5)), a);
        }
    }
#endif
#ifdef ROUNDCLIP
    {
        vec2 centre = 0.5 * (vClip.xy + vClip.zw);
        c.a *= Inside(RoundedBox(vPos - centre, 0.5 * (vClip.zw - vClip.xy), vShape.w));
    }
#endif
    fragColor = c;
}
)";

// The lit variant (LIT) also passes the world position on, for the lights.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uMvp;
out vec3 vLocal;
out vec2 vUv;
#ifdef LIT
uniform mat4 uModel;
out vec3 vWorld;
#endif
void main() {
    vLocal = aPos; vUv = aUv;
#ifdef LIT
    vWorld = (uModel * vec4(aPos, 1.0)).xyz;
#endif
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// Camera-facing sprites of the particle systems: each vertex brings its colour.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv; vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
// Puts out colour that is not premultiplied by alpha; the blend function DrawParticles sets around
// the draw decides whether the sprite covers or adds.
const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Material A of the planar variant is a video picture's YUV planes (VideoTextures).
const char* kMeshFragment = R"(
in vec3 vLocal;
in vec2 vUv;
uniform sampler2D uTexA;
uniform sampler2D uTexB;
#ifdef PLANAR_A
uniform sampler2D uTexAU;
uniform sampler2D uTexAV;
uniform vec4 uToRgbA[3];
#endif
uniform vec4 uColorA;
uniform vec4 uColorB;
uniform vec4 uRectA;
uniform vec4 uRectB;
uniform float uBlend;
uniform int uEquirect;
#ifdef LIT
in vec3 vWorld;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPos[4];   // xyz position, w range
uniform vec3 uLightColor[4];  // colour × intensity
#endif
out vec4 fragColor;
const float PI = 3.14159265359;
vec4 Sample(sampler2D tex, vec4 rect, vec2 uv, vec2 dx, vec2 dy) {
    return textureGrad(tex, rect.xy + uv * rect.zw, dx * rect.zw, dy * rect.zw);
}
vec4 SampleA(vec2 uv, vec2 dx, vec2 dy) {
#ifdef PLANAR_A
    return SamplePlanes(uTexA, uTexAU, uTexAV, uToRgbA, uRectA.xy + uv * uRectA.zw, dx * uRectA.zw, dy * uRectA.zw);
#else
    return Sample(uTexA, uRectA, uv, dx, dy);
#endif
}
void main() {
    vec2 uv = vUv;
    vec2 dx = dFdx(uv), dy = dFdy(uv);
    if (uEquirect == 1) {
        vec3 d = normalize(vLocal);
        uv = vec2(0.5 + atan(d.x, d.z) / (2.0 * PI), 0.5 - asin(clamp(d.y, -1.0, 1.0)) / PI);
        // u jumps from 1 to 0 behind the viewer; the gradient of u shifted by a half
        // turn is continuous there, so the seam does not pick the smallest mipmap.
        float u2 = fract(uv.x + 0.5);
        float dx1 = dFdx(uv.x), dy1 = dFdy(uv.x), dx2 = dFdx(u2), dy2 = dFdy(u2);
        bool useShifted = abs(dx2) + abs(dy2) < abs(dx1) + abs(dy1);
        dx = vec2(useShifted ? dx2 : dx1, dFdx(uv.y));
        dy = vec2(useShifted ? dy2 : dy1, dFdy(uv.y));
    }
    vec4 a = SampleA(uv, dx, dy) * uColorA;
    vec4 b = uBlend > 0.0 ? Sample(uTexB, uRectB, uv, dx, dy) * uColorB : a;
    fragColor = mix(a, b, uBlend);
#ifdef LIT
    vec3 light = uAmbient;
    for (int i = 0; i < uLightCount; ++i) {
        float f = clamp(1.0 - distance(vWorld, uLightPos[i].xyz) / uLightPos[i].w, 0.0, 1.0);
        light += uLightColor[i] * (f * f);
    }
    fragColor.rgb *= light;
#endif
}
)";

// GL names of one static indexed mesh. It has no destructor, so the owner must call FreeMesh while
// the context is current; a zero name means nothing was made.
struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// All that lives from Init to Shutdown. Members are destroyed in reverse order, so the window,
// declared first, goes last, after the wrappers whose destructors may still call GL.
struct State {
    Window window;
    // Borrowed: points either at ownFont or at the shared atlas, and is null when no fonts were
    // found.
    const FontAtlas* font = nullptr;
    std::unique_ptr<FontAtlas> ownFont;
    GLuint fontTexture = 0;
    ShaderProgram ui[ui_program::kCount], mesh, meshPlanar, meshLit, particle;  // ui by UiProgram (radial last)
    GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
    // How many quads the particle index buffer has indices for; DrawParticles grows it on demand.
    size_t particleQuads = 0;
    // Scratch vertices, kept between calls so their memory is reused instead of allocated for each
    // system.
    std::vector<float> particleVerts;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t iboQuads = 0;
    MeshBuffers sphere, plane;
    TextureUploads textures;
    FrameTarget target;
    UiGeometry geometry;
    FrameStats stats;
    uint64_t frames = 0;
};

std::unique_ptr<State> gState;
// Zero means no render handler is registered with the engine.
int gPhaseId = 0;
// Lets LastFrameStats return a reference even when there is no renderer.
FrameStats gNoStats;

void SetWhy(std::string* why, const std::string& r) {
    if (why) *why = r;
}

// Expects five floats per vertex, x y z u v, matching locations 0 and 1 of kMeshVertex. The vertex
// array remembers the index buffer bound while it is active, so drawing later needs just the
// vertex array; it is unbound at the end so that later buffer binds cannot alter it.
MeshBuffers MakeMesh(const std::vector<float>& verts, const std::vector<uint32_t>& idx) {
    MeshBuffers m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(idx.size());
    return m;
}

void FreeMesh(MeshBuffers& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    // Zeroing the names makes a second call do nothing.
    m = {};
}

// A grid of 49 rows by 97 columns (4753 vertices, 27648 indices), starting at the top pole with v
// = 0 and with longitude 0 facing +z. The last column repeats the positions of the first with u =
// 1, so no triangle has to span the texture backwards. DrawMeshes draws it with uEquirect 1, where
// the shader derives the texture position from the direction instead of these uv values.
MeshBuffers MakeUnitSphere() {
    constexpr int stacks = 48, slices = 96;
    std::vector<float> v;
    std::vector<uint32_t> idx;
    for (int i = 0; i <= stacks; ++i) {
        const float lat = kPi * (0.5f - static_cast<float>(i) / stacks);
        for (int j = 0; j <= slices; ++j) {
            const float lon = 2 * kPi * static_cast<float>(j) / slices;
            v.insert(v.end(), {std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon),
                               static_cast<float>(j) / slices, static_cast<float>(i) / stacks});
        }
    }
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            // b lies one row below a, 97 vertices on. Each cell makes two triangles, and at the
            // poles one of them has no area. Winding is of no concern, as RenderFrame turns
            // culling off.
            const uint32_t a = static_cast<uint32_t>(i * (slices + 1) + j), b = a + slices + 1;
            idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return MakeMesh(v, idx);
}

MeshBuffers MakeUnitPlane() {
    // x, y in −0.5..0.5; the top edge has v = 0 like every texture row 0.
    return MakeMesh({-0.5f, -0.5f, 0, 0, 1, -0.5f, 0.5f, 0, 0, 0, 0.5f, 0.5f, 0, 1, 0, 0.5f, -0.5f, 0, 1, 1},
                    {0, 1, 2, 0, 2, 3});
}

// Needs the window's context to be current. On failure it returns at once and leaves what it has
// already made in the State, which the caller releases with DestroyGl.
bool CreateGl(State& s, std::string& why) {
    // GLSL wants the version line ahead of any other code, so the defines go between it and the
    // body.
    auto variant = [](const char* defines, const char* body) { return std::string("#version 330 core\n") + defines + body; };
    for (int i = 0; i < ui_program::kCount; ++i) {
        using namespace ui_program;
        // For every slot but the last, the index is itself the set of feature bits. The last slot
        // holds the textured radial program, which would otherwise need a far larger table;
        // DrawGeometry makes the same exception when it picks a program.
        const int flags = i == kCount - 1 ? (kRadial | kTextured) : i;
        std::string defines;
        if (flags & kTextured) defines += "#define TEXTURED 1\n";
        if (flags & kShape) defines += "#define SHAPE 1\n";
        if (flags & kRoundClip) defines += "#define ROUNDCLIP 1\n";
        if (flags & kRadial) defines += "#define RADIAL 1\n";
        if (!s.ui[i].Build(variant(defines.c_str(), kUiVertex).c_str(), variant(defines.c_str(), kUiFragment).c_str(), why))
            return false;
    }
    const std::string meshVertex = std::string("#version 330 core\n") + kMeshVertex;
    const std::string litVertex = std::string("#version 330 core\n#define LIT 1\n") + kMeshVertex;
    // The sampling source goes before kMeshFragment because SampleA calls SamplePlanes in the
    // planar variant, and GLSL needs a function declared before its use.
    const std::string mesh = std::string("#version 330 core\n") + VideoTextures::SampleGlsl() + kMeshFragment;
    const std::string meshPlanar =
        std::string("#version 330 core\n#define PLANAR_A 1\n") + VideoTextures::SampleGlsl() + kMeshFragment;
    const std::string meshLit = std::string("#version 330 core\n#define LIT 1\n") + VideoTextures::SampleGlsl() + kMeshFragment;
    if (!s.mesh.Build(meshVertex.c_str(), mesh.c_str(), why) || !s.meshPlanar.Build(meshVertex.c_str(), meshPlanar.c_str(), why) ||
        !s.meshLit.Build(litVertex.c_str(), meshLit.c_str(), why) || !s.particle.Build(kParticleVertex, kParticleFragment, why))
        return false;
    glGenVertexArrays(1, &s.particleVao);
    glBindVertexArray(s.particleVao);
    glGenBuffers(1, &s.particleVbo);
    glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
    glGenBuffers(1, &s.particleIbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.particleIbo);
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    // Nine floats per vertex: position 3, uv 2, colour 4. DrawParticles fills its array in this
    // order, and its count of 36 floats per sprite is four such vertices, so the two must change
    // together.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 9 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 9 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 9 * sizeof(float), reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    glGenVertexArrays(1, &s.uiVao);
    glBindVertexArray(s.uiVao);
    glGenBuffers(1, &s.uiVbo);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
    glGenBuffers(1, &s.uiIbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
    const GLsizei stride = sizeof(UiVertex);
    // Component counts in the order of the UiVertex fields and of the locations in kUiVertex.
    // Offsets are running sums: the clip rectangle, fourth in line, starts after 2 + 2 + 4 floats,
    // at byte 32 of 88. The assertion notices a changed total size but not two swapped fields.
    const int sizes[7] = {2, 2, 4, 4, 2, 4, 4};
    static_assert(sizeof(UiVertex) == (2 + 2 + 4 + 4 + 2 + 4 + 4) * sizeof(float));
    size_t offset = 0;
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        offset += static_cast<size_t>(sizes[i]) * sizeof(float);
    }
    glBindVertexArray(0);
    s.sphere = MakeUnitSphere();
    s.plane = MakeUnitPlane();

    if (s.font) {
        glGenTextures(1, &s.fontTexture);
        glBindTexture(GL_TEXTURE_2D, s.fontTexture);
        // The atlas has one byte per pixel and tightly packed rows. With GL's default alignment of
        // 4, a width that is not a multiple of 4 would be read with padding that is not there, and
        // the glyphs would come out slanted.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, s.font->Width(), s.font->Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     s.font->Pixels().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return true;
}

// Also works on a half-built State, since names never created are zero and skipped. The context
// must still be current, so it runs before the window closes.
void DestroyGl(State& s) {
    // Besides deleting the copies, this clears the handles kept in textures that outlive the
    // renderer, so a later renderer does not take them for its own.
    s.textures.Clear();
    s.target.Destroy();
    for (ShaderProgram& p : s.ui) p.Destroy();
    s.mesh.Destroy();
    s.meshPlanar.Destroy();
    s.meshLit.Destroy();
    s.particle.Destroy();
    if (s.particleVao) glDeleteVertexArrays(1, &s.particleVao);
    if (s.particleVbo) glDeleteBuffers(1, &s.particleVbo);
    if (s.particleIbo) glDeleteBuffers(1, &s.particleIbo);
    s.particleVao = s.particleVbo = s.particleIbo = 0;
    s.particleQuads = 0;
    if (s.uiVao) glDeleteVertexArrays(1, &s.uiVao);
    if (s.uiVbo) glDeleteBuffers(1, &s.uiVbo);
    if (s.uiIbo) glDeleteBuffers(1, &s.uiIbo);
    s.uiVao = s.uiVbo = s.uiIbo = 0;
    FreeMesh(s.sphere);
    FreeMesh(s.plane);
    if (s.fontTexture) glDeleteTextures(1, &s.fontTexture);
    s.fontTexture = 0;
}

// Canvas coordinates → world (or screen pixels for screen-space canvases), from the
// root rectangle's corners.
Mat4 CanvasToWorld(const Canvas& canvas) {
    // Without a rectangle the canvas coordinates pass through unchanged, as m is still the
    // identity.
    RectTransform* rt = canvas.GetRectTransform();
    Mat4 m;
    if (!rt) return m;
    Vec3 c[4];
    rt->GetWorldCorners(c);
    const Vec2 size = rt->GetRect().size();
    // The vector that one canvas unit covers along x: a root 800 units wide spanning 2 m gives a
    // length of 0.0025. A root of zero width gets a zero axis instead of a division by zero, and
    // its content collapses to nothing visible. Corner 0 becomes the origin, with corner 3 along x
    // and corner 1 along y.
    const Vec3 ax = size.x != 0 ? (c[3] - c[0]) / size.x : Vec3{};
    const Vec3 ay = size.y != 0 ? (c[1] - c[0]) / size.y : Vec3{};
    const Vec3 az = Vec3::Cross(ax, ay);
    const Vec3 cols[4] = {ax, ay, az, c[0]};
    for (int col = 0; col < 4; ++col) {
        m.At(0, col) = cols[col].x;
        m.At(1, col) = cols[col].y;
        m.At(2, col) = cols[col].z;
    }
    return m;
}

// Grows the shared index buffer to at least `quads`. The indices depend just on a quad's position
// in the buffer, so they are written when it grows and reused by every canvas. The UI vertex array
// has to be bound on entry, because the index buffer binding is recorded in whichever one is
// active.
void EnsureIndices(State& s, size_t quads) {
    if (quads <= s.iboQuads) return;
    // At least doubling keeps rewrites rare: from 1024, a need for 1500 gives 2048, while a need
    // for 5000 gives 5000.
    size_t n = std::max<size_t>(quads, s.iboQuads * 2);
    n = std::max<size_t>(n, 1024);
    std::vector<uint32_t> idx;
    idx.reserve(n * 6);
    for (uint32_t q = 0; q < n; ++q) {
        const uint32_t b = q * 4;
        // Two triangles sharing the diagonal from the first to the third corner; quad 2 gives 8,
        // 9, 10 and 8, 10, 11.
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    s.iboQuads = n;
}

// Uploads the vertices of the canvas now in s.geometry in one go, then issues its draws in the
// order they were recorded, since later ones must cover earlier ones. An empty canvas returns
// before it touches GL or the statistics.
void DrawGeometry(State& s, const Mat4& mvp) {
    const auto& verts = s.geometry.Vertices();
    if (verts.empty()) return;
    glBindVertexArray(s.uiVao);
    EnsureIndices(s, verts.size() / 4);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)), verts.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    const ShaderProgram* current = nullptr;
    for (const UiDraw& d : s.geometry.Draws()) {
        // kRadial is a flag, not a slot number, so it is mapped to the last slot that CreateGl
        // filled.
        const ShaderProgram* program = &s.ui[d.program == ui_program::kRadial ? ui_program::kCount - 1 : d.program];
        if (program != current) {
            current = program;
            // Uniforms belong to a program, so the matrix and sampler are set again at each
            // switch; runs of draws with the same program skip this.
            program->Use();
            glUniformMatrix4fv(program->Loc("uMvp"), 1, GL_FALSE, mvp.m);
            glUniform1i(program->Loc("uTex"), 0);
        }
        // Looked up before the bind below because Get may upload the texture at this point.
        const GLuint tex = d.glyphs ? s.fontTexture : s.textures.Get(d.texture);
        glBindTexture(GL_TEXTURE_2D, tex);
        // The last argument is a byte offset into the index buffer, not a pointer: firstQuad 10
        // starts at 10 × 6 × 4 = 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(d.firstQuad) * 6 * sizeof(uint32_t)));
        ++s.stats.drawCalls;
    }
    s.stats.quads += static_cast<int>(verts.size() / 4);
    ++s.stats.canvases;
    glBindVertexArray(0);
}

// With `planar` the texture's planes are already bound to units `unit` to `unit` + 2.
void SetMaterial(State& s, const ShaderProgram& p, const char* tex, const char* color, const char* rect, int unit,
                 const Material& m, bool planar = false) {
    if (!planar) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        // A picture that has not come (a video not open yet, or missing) is dark: a white
        // sky all round would glare in a headset.
        glBindTexture(GL_TEXTURE_2D, m.texture && m.texture->Empty() ? s.textures.Black() : s.textures.Get(m.texture));
    }
    glUniform1i(p.Loc(tex), unit);
    glUniform4f(p.Loc(color), m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform4f(p.Loc(rect), m.uvRect.x, m.uvRect.y, m.uvRect.width, m.uvRect.height);
}

// The nearest lights to `at`, as the lit program takes them.
void SetLights(const ShaderProgram& p, Vec3 at) {
    std::vector<const Light*> lights;
    // The range test matters beyond skipping dark lights: the shader divides by the range.
    for (const Light* l : Light::Enabled())
        if (l->IsAlive() && l->IsActiveAndEnabled() && l->range > 0) lights.push_back(l);
    // Stable, so lights at equal distance keep the order in which they were enabled and the choice
    // of the nearest does not flicker between frames.
    std::stable_sort(lights.begin(), lights.end(), [at](const Light* a, const Light* b) {
        return Vec3::Distance(at, a->GetObject()->Position()) < Vec3::Distance(at, b->GetObject()->Position());
    });
    const int n = std::min<int>(static_cast<int>(lights.size()), Light::kMaxLights);
    // Zero-filled and sent whole, though the shader stops at uLightCount. The array length 4
    // written in kMeshFragment has to match kMaxLights, so raising one means raising the other.
    float pos[4 * Light::kMaxLights] = {}, color[3 * Light::kMaxLights] = {};
    for (int i = 0; i < n; ++i) {
        const Vec3 w = lights[static_cast<size_t>(i)]->GetObject()->Position();
        const Light& l = *lights[static_cast<size_t>(i)];
        pos[4 * i] = w.x, pos[4 * i + 1] = w.y, pos[4 * i + 2] = w.z, pos[4 * i + 3] = l.range;
        // Intensity is folded into the colour here, so the shader has just the falloff left to
        // apply.
        color[3 * i] = l.color.r * l.intensity, color[3 * i + 1] = l.color.g * l.intensity, color[3 * i + 2] = l.color.b * l.intensity;
    }
    glUniform3f(p.Loc("uAmbient"), Light::ambient.r, Light::ambient.g, Light::ambient.b);
    glUniform1i(p.Loc("uLightCount"), n);
    glUniform4fv(p.Loc("uLightPos"), Light::kMaxLights, pos);
    glUniform3fv(p.Loc("uLightColor"), Light::kMaxLights, color);
}

// One particle system's sprites, facing the camera; additive ones add their light.
void DrawParticles(State& s, const ParticleSystem& ps, const Camera& cam, const Mat4& viewProj) {
    const auto& particles = ps.Particles();
    if (particles.empty()) return;
    const Quat camRot = cam.GetObject()->Rotation();
    // All sprites share the camera's right and up directions, so they lie parallel to the view
    // plane instead of each turning towards the eye. Working out the corners here lets one draw
    // call cover the whole system.
    const Vec3 right = camRot * Vec3::Right(), up = camRot * Vec3::Up();
    std::vector<float>& v = s.particleVerts;
    v.clear();
    v.reserve(particles.size() * 36);
    for (const Particle& p : particles) {
        const float h = ps.SizeOf(p) * 0.5f;
        const Color c = ps.ColorOf(p);
        // Sprites with no size or no opacity would add nothing but blending cost. If all are
        // dropped, the function returns below before changing any GL state.
        if (h <= 0 || c.a <= 0) continue;
        const Vec3 r = right * h, u = up * h;
        const Vec3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u};
        // Corners run lower left, upper left, upper right, lower right, and v is 0 at the top to
        // match texture row 0.
        const float uv[8] = {0, 1, 0, 0, 1, 0, 1, 1};
        for (int k = 0; k < 4; ++k)
            v.insert(v.end(), {corners[k].x, corners[k].y, corners[k].z, uv[2 * k], uv[2 * k + 1], c.r, c.g, c.b, c.a});
    }
    const size_t quads = v.size() / 36;
    if (quads == 0) return;
    glBindVertexArray(s.particleVao);
    if (quads > s.particleQuads) {
        // Starts at 256 quads and at least doubles from there: after 256, a need for 300 allocates
        // 512. The vertex array bound above records this index buffer.
        const size_t n = std::max<size_t>(quads, std::max<size_t>(s.particleQuads * 2, 256));
        std::vector<uint32_t> idx;
        idx.reserve(n * 6);
        for (uint32_t q = 0; q < n; ++q) idx.insert(idx.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.particleIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        s.particleQuads = n;
    }
    glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    s.particle.Use();
    glUniformMatrix4fv(s.particle.Loc("uViewProj"), 1, GL_FALSE, viewProj.m);
    glUniform1i(s.particle.Loc("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.textures.Get(ps.texture));
    // Additive: colour weighted by its alpha is added to what is there, while the frame's own
    // alpha is left as it was, since light covers nothing.
    if (ps.blend == ParticleSystem::Blend::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    // Puts back the blending that RenderFrame sets once per frame; without this, the meshes and
    // canvases that follow an additive system would be added too.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    ++s.stats.drawCalls;
    ++s.stats.meshes;
    s.stats.quads += static_cast<int>(quads);
}

// Draws the enabled scene meshes in two passes: the first collects and sorts them, the second
// picks buffers, materials and a program for each kind. Particle systems are sorted among the
// others but drawn by DrawParticles.
void DrawMeshes(State& s, const Camera& cam, const Mat4& viewProj) {
    struct Item { SceneMesh* mesh; float key; };
    std::vector<Item> items;
    const Vec3 eye = cam.GetObject()->Position();
    for (SceneMesh* m : SceneMesh::Enabled()) {
        if (!m->IsAlive() || !m->IsActiveAndEnabled()) continue;
        const Object* o = m->GetObject();
        float key = Vec3::Distance(eye, o->Position());
        const float scale = o->LossyScale().x;
        // For a sphere around the viewer the centre says nothing about how far its surface is, so
        // the radius is added. Standing at the centre of a 50 m sphere gives key 50, and a screen
        // 5 m ahead gives 5, so the sphere is drawn first and the screen over it. The x scale
        // stands for all three axes.
        if (auto* sp = dynamic_cast<SphereRenderer*>(m)) key += sp->radius * scale;
        else if (auto* sh = dynamic_cast<ShellRenderer*>(m)) key += sh->radius * scale;
        items.push_back({m, key});
    }
    // By order, then back to front: the video sphere, then the screen, then the shells close
    // around the viewer.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.mesh->sortingOrder != b.mesh->sortingOrder) return a.mesh->sortingOrder < b.mesh->sortingOrder;
        return a.key > b.key;
    });
    for (const Item& it : items) {
        if (auto* ps = dynamic_cast<ParticleSystem*>(it.mesh)) {
            DrawParticles(s, *ps, cam, viewProj);
            continue;
        }
        const Object* o = it.mesh->GetObject();
        Mat4 model = Mat4::TRS(o->Position(), o->Rotation(), o->LossyScale());
        // Defaults for the round kinds; a plane replaces the buffer and switches to its own uv
        // values.
        const MeshBuffers* buf = &s.sphere;
        int equirect = 1;
        float blend = 0;
        const Material* a = nullptr;
        const Material* b = nullptr;
        if (auto* sp = dynamic_cast<SphereRenderer*>(it.mesh)) {
            model = model * Mat4::Scale(Vec3::One() * sp->radius);
            a = b = &sp->material;
        } else if (auto* pl = dynamic_cast<PlaneRenderer*>(it.mesh)) {
            model = model * Mat4::Scale({pl->size.x, pl->size.y, 1});
            buf = &s.plane;
            equirect = 0;
            a = b = &pl->material;
        } else if (auto* sh = dynamic_cast<ShellRenderer*>(it.mesh)) {
            model = model * Mat4::Scale(Vec3::One() * sh->radius);
            a = &sh->from;
            b = &sh->to;
            // Held to 0..1 because the shader's mix would extrapolate beyond the two pictures
            // outside it.
            blend = Clamp01(sh->blend);
        } else {
            continue;
        }
        // A video picture on the sphere or the screen is sampled from its planes.
        PicturePlanes::Conversion toRgb{};
        // Bind attaches the planes to units 0 to 2 and fills toRgb. When it returns false, the
        // mesh falls back to the ordinary program and SetMaterial binds a single texture.
        const bool planar = VideoTextures::IsPlanar(a->texture) && s.textures.Video().Bind(a->texture, 0, toRgb);
        // No program has both planes and lights, so a planar picture is drawn unlit even if its
        // material asks for light.
        const bool lit = a->lit && !planar;
        const ShaderProgram& p = planar ? s.meshPlanar : lit ? s.meshLit : s.mesh;
        p.Use();
        const Mat4 mvp = viewProj * model;
        glUniformMatrix4fv(p.Loc("uMvp"), 1, GL_FALSE, mvp.m);
        if (lit) {
            glUniformMatrix4fv(p.Loc("uModel"), 1, GL_FALSE, model.m);
            // The lights are chosen once per mesh, by distance to the object's position, not per
            // pixel.
            SetLights(p, o->Position());
        }
        glUniform1i(p.Loc("uEquirect"), equirect);
        glUniform1f(p.Loc("uBlend"), blend);
        SetMaterial(s, p, "uTexA", "uColorA", "uRectA", 0, *a, planar);
        if (planar) {
            glUniform1i(p.Loc("uTexAU"), 1);
            glUniform1i(p.Loc("uTexAV"), 2);
            glUniform4fv(p.Loc("uToRgbA"), 3, toRgb.data());
        }
        // B is only sampled while blending (a video picture would be converted for nothing).
        static const Material unused;
        // Unit 3 stays clear of the three that planes may occupy. Without blending, a default
        // material stands in, so B's sampler still has a valid texture while B's own picture is
        // not uploaded for this draw.
        SetMaterial(s, p, "uTexB", "uColorB", "uRectB", 3, blend > 0 ? *b : unused);
        glBindVertexArray(buf->vao);
        glDrawElements(GL_TRIANGLES, buf->indexCount, GL_UNSIGNED_INT, nullptr);
        ++s.stats.drawCalls;
        ++s.stats.meshes;
    }
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

// Draws one complete frame and leaves it resolved in the target's Fbo(), without showing it.
// Returns false with `why` set when the target cannot be made.
bool RenderFrame(State& s, std::string& why) {
    // A window may report a size of zero, which would make an empty target and a division by zero
    // in the aspect ratio.
    const int w = std::max(1, s.window.Width()), h = std::max(1, s.window.Height());
    if (!s.target.Ensure(w, h, s.window.Options().samples, why)) return false;
    // Reset after the target is ensured, so a frame that fails there leaves the numbers of the
    // previous one in place.
    s.stats = {};
    s.target.BindForDrawing();
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    // The sky sphere is seen from inside and planes may be seen from behind, so both faces are
    // drawn.
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha is kept as coverage, so the frame buffer's alpha stays meaningful.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    Camera* cam = Camera::Main();
    const Color bg = cam ? cam->backgroundColor : Renderer::clearColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    const auto& roots = Canvas::Roots();
    if (cam) {
        // Right to left: world to eye by the view, then eye to clip space. Each canvas adds its
        // own canvas-to-world step on the right.
        const Mat4 viewProj = cam->ProjectionMatrix(static_cast<float>(w) / static_cast<float>(h)) * cam->ViewMatrix();
        DrawMeshes(s, *cam, viewProj);
        struct Item { Canvas* canvas; float distance; };
        std::vector<Item> world;
        const Vec3 eye = cam->GetObject()->Position();
        for (Canvas* c : roots)
            if (c->IsAlive() && c->IsActiveAndEnabled() && c->GetRenderMode() == RenderMode::WorldSpace && c->GetRectTransform())
                world.push_back({c, Vec3::Distance(eye, c->GetRectTransform()->WorldCenter())});
        // Same rule as for the meshes: a higher sorting order comes later and so on top, and
        // within one order the farther canvas goes first. World canvases come after every mesh, so
        // they cover meshes even when they are farther away.
        std::stable_sort(world.begin(), world.end(), [](const Item& a, const Item& b) {
            if (a.canvas->SortingOrder() != b.canvas->SortingOrder())
                return a.canvas->SortingOrder() < b.canvas->SortingOrder();
            return a.distance > b.distance;
        });
        for (const Item& it : world) {
            // The geometry is rebuilt for each canvas because each needs its own matrix, which is
            // one uniform for the whole batch.
            s.geometry.Clear();
            s.geometry.AddCanvas(it.canvas, s.font);
            DrawGeometry(s, viewProj * CanvasToWorld(*it.canvas));
        }
    }

    std::vector<Canvas*> screen;
    for (Canvas* c : roots)
        if (c->IsAlive() && c->IsActiveAndEnabled() && c->GetRenderMode() == RenderMode::ScreenSpaceOverlay && c->GetRectTransform())
            screen.push_back(c);
    std::stable_sort(screen.begin(), screen.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    const Vec2 px = Canvas::ScreenSize();
    // Spreads the UI's screen units over the whole viewport, whatever the frame's pixel size: x =
    // 0 lands at −1 and x = px.x at 1. Before a screen size is known, one unit is one pixel.
    const Mat4 ortho = Mat4::Ortho(0, px.x > 0 ? px.x : static_cast<float>(w), 0, px.y > 0 ? px.y : static_cast<float>(h));
    for (Canvas* c : screen) {
        s.geometry.Clear();
        s.geometry.AddCanvas(c, s.font);
        DrawGeometry(s, ortho * CanvasToWorld(*c));
    }
    s.geometry.Clear();
    s.geometry.EndFrame();
    s.target.Resolve();
    ++s.frames;
    // Runs once the draws are issued, so copies whose textures were dropped during the frame are
    // freed here.
    s.textures.Sweep();
    // An error is logged, at most five times per run, but does not fail the frame.
    if (GLenum err = glGetError(); err != GL_NO_ERROR) {
        static int reported = 0;
        if (reported++ < 5) Log::Warning("renderer: GL error 0x{:x} in a frame", static_cast<unsigned>(err));
    }
    return true;
}

}  // namespace

// Replaces any renderer already running. The new State stays local until everything has worked, so
// a failed Init leaves no renderer at all. Missing fonts are just a warning; a window or shader
// failure is not survivable.
bool Renderer::Init(const WindowOptions& options, std::string* why) {
    Shutdown();
    auto s = std::make_unique<State>();
    std::string reason;
    if (!options.fontDir.empty()) {
        // Loaded before CreateGl, which uploads the atlas as a texture.
        s->ownFont = FontAtlas::Load(options.fontDir, &reason);
        s->font = s->ownFont.get();
    } else {
        s->font = FontAtlas::Shared();
    }
    if (!s->font) Log::Warning("renderer: no fonts, texts are not drawn");
    if (!s->window.Open(options, &reason)) {
        SetWhy(why, reason);
        return false;
    }
    if (!CreateGl(*s, reason)) {
        // Called by hand while the window is still open, so that the deletions reach its context.
        DestroyGl(*s);
        SetWhy(why, reason);
        Log::Error("renderer: {}", reason);
        return false;
    }
    Canvas::SetScreenSize({static_cast<float>(s->window.Width()), static_cast<float>(s->window.Height())});
    gState = std::move(s);
    // Comes after gState is set, because it looks there for the renderer's font.
    InstallTextMeasurer();
    return true;
}

bool Renderer::IsInitialized() { return gState != nullptr; }

// Can be called at any time, with or without a renderer. The handler goes first, so no frame is
// asked for during the teardown.
void Renderer::Shutdown() {
    if (gPhaseId) Engine::RemovePhaseHandler(gPhaseId);
    gPhaseId = 0;
    if (!gState) return;
    // GL deletes names in whichever context is current, so this window's has to be selected first.
    gState->window.MakeCurrent();
    DestroyGl(*gState);
    gState->window.Close();
    // Noted before the reset, which destroys the State and any font it owns.
    const bool ownFont = gState->ownFont != nullptr;
    gState.reset();
    // The measurer must not keep the fonts that just went.
    if (ownFont && !InstallTextMeasurer()) Text::SetMeasurer({});
}

void Renderer::Install() {
    // Installing twice replaces the handler, so a frame is not drawn twice.
    if (gPhaseId) Engine::RemovePhaseHandler(gPhaseId);
    // A hidden window shows nothing: its pictures are drawn when they are read, so a
    // headless run does not pay for software rendering in every simulated frame.
    gPhaseId = Engine::AddPhaseHandler(FramePhase::Render, [] {
        if (gState && !gState->window.Options().hidden) Render();
    });
}

void Renderer::Render() {
    if (!gState) return;
    State& s = *gState;
    std::string why;
    // On failure nothing is copied or swapped, so the window keeps its last picture; the log stops
    // after five reports.
    if (!RenderFrame(s, why)) {
        static int reported = 0;
        if (reported++ < 5) Log::Error("renderer: {}", why);
        return;
    }
    // Reads from the resolved single-sample buffer and writes to the window's own, framebuffer 0.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.target.Fbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, s.target.Width(), s.target.Height(), 0, 0, s.window.Width(), s.window.Height(),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    s.window.Swap();
}

// Without a renderer it reports quit, so a main loop that waits for that flag ends instead of
// spinning.
WindowEvents Renderer::PumpEvents() {
    if (!gState) {
        WindowEvents none;
        none.quit = true;
        return none;
    }
    WindowEvents ev = gState->window.PumpEvents();
    const Vec2 size{static_cast<float>(ev.width), static_cast<float>(ev.height)};
    // Sizes of zero are ignored, and the screen size is set just when it differs, so an unchanged
    // window does not trigger work in the canvases.
    if (size.x > 0 && size.y > 0 && !(Canvas::ScreenSize() == size)) Canvas::SetScreenSize(size);
    return ev;
}

// Renders a fresh frame instead of reading the last one shown, so it also works for a hidden
// window, and it adds to the frame count and replaces the statistics. On failure `out` is
// untouched.
bool Renderer::ReadFrame(Texture& out, std::string* why) {
    if (!gState) {
        SetWhy(why, "the renderer is not initialised");
        return false;
    }
    State& s = *gState;
    // Outside a frame (a script's screenshot) the layout may lag behind a change.
    Ui::RunLayout();
    std::string reason;
    if (!RenderFrame(s, reason)) {
        SetWhy(why, reason);
        return false;
    }
    const int w = s.target.Width(), h = s.target.Height();
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, s.target.Fbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows run bottom to top; textures and PNG files top to bottom.
    out.width = w;
    out.height = h;
    out.rgba.resize(px.size());
    // Bytes per row for the flip: with h = 3, output row 0 is copied from GL row 2, row 1 from 1,
    // and row 2 from 0.
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(px.data() + static_cast<size_t>(h - 1 - y) * row, row, out.rgba.data() + static_cast<size_t>(y) * row);
    out.Touch();
    return true;
}

bool Renderer::Screenshot(const std::string& path, std::string* why) {
    Texture frame;
    if (!ReadFrame(frame, why)) return false;
    // Every fourth byte from index 3 is alpha. Blending may leave it below 255, which would make
    // the saved picture partly see-through.
    for (size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
    if (!frame.SavePng(path)) {
        SetWhy(why, "cannot write " + path);
        return false;
    }
    return true;
}

// Uploads a texture ahead of its first use. The result says just whether a renderer exists; the
// conversion that Bind fills in is discarded, as DrawMeshes asks for it again when drawing.
bool Renderer::Upload(const TexturePtr& texture) {
    if (!gState) return false;
    gState->window.MakeCurrent();
    PicturePlanes::Conversion toRgb{};
    if (VideoTextures::IsPlanar(texture)) gState->textures.Video().Bind(texture, 0, toRgb);
    else gState->textures.Get(texture);
    // Waits until GL has finished, so the cost is paid here and not in the first frame that shows
    // the texture.
    glFinish();
    return true;
}

bool Renderer::InstallTextMeasurer() {
    // Prefers the font the renderer draws with, so measured and drawn widths agree; the shared
    // atlas serves when there is no renderer.
    const FontAtlas* font = gState && gState->font ? gState->font : FontAtlas::Shared();
    if (!font) return false;
    // The measurer holds a bare pointer to the atlas, so whoever destroys that atlas has to
    // install another measurer or clear it, as Shutdown does.
    Text::SetMeasurer([font](const std::string& text, float size, FontStyle style, float maxWidth) {
        TextStyle ts;
        ts.fontSize = size;
        // There is no slanted face here: Italic is measured as Regular and BoldItalic as Bold.
        ts.face = style == FontStyle::Bold || style == FontStyle::BoldItalic ? FontFace::Bold : FontFace::Regular;
        ts.wrap = maxWidth > 0;
        return MeasureText(*font, text, ts, maxWidth);
    });
    return true;
}

// Gives the element's bounding box in frame pixels with the origin at the top left. Returns false,
// leaving `out` alone, when its root canvas is missing or inactive, or when a world-space corner
// cannot be projected by the main camera.
bool Renderer::ScreenRectOf(const RectTransform& element, Rect& out) {
    Canvas* canvas = element.RootCanvas();
    if (!canvas || !canvas->IsActiveAndEnabled()) return false;
    const Vec2 frame = gState ? FrameSize() : Canvas::ScreenSize();
    // Overlays: world units are the UI's screen pixels (origin lower left), drawn stretched
    // over the frame.
    const Vec2 screen = Canvas::ScreenSize();
    // A UI 1000 units wide shown in a 1500 pixel frame gives 1.5. An unknown screen size counts as
    // no stretch.
    const Vec2 stretch{screen.x > 0 ? frame.x / screen.x : 1, screen.y > 0 ? frame.y / screen.y : 1};
    Vec3 world[4];
    element.GetWorldCorners(world);
    // Starts inside out, so the first corner sets both ends. Taking the extremes of all four keeps
    // the box right for rotated elements.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vec3& w : world) {
        Vec2 p{w.x * stretch.x, w.y * stretch.y};
        if (canvas->GetRenderMode() == RenderMode::WorldSpace) {
            Camera* cam = Camera::Main();
            if (!cam || !cam->WorldToScreenPoint(w, frame, p)) return false;
        }
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Flips y from bottom-up to top-down: in a frame 1080 high, a top edge at 1000 becomes y = 80.
    out = Rect{lo.x, frame.y - hi.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

// The pointer belongs to the renderer and is valid until Shutdown or the next Init.
Window* Renderer::GetWindow() { return gState ? &gState->window : nullptr; }

Vec2 Renderer::FrameSize() {
    return gState ? Vec2{static_cast<float>(gState->window.Width()), static_cast<float>(gState->window.Height())} : Vec2{};
}

// A reference into the State, so copy the numbers rather than hold it across Shutdown; each drawn
// frame overwrites them.
const FrameStats& Renderer::LastFrameStats() { return gState ? gState->stats : gNoStats; }

// Counts frames drawn for ReadFrame as well as those shown, and starts again from zero with each
// Init.
uint64_t Renderer::FramesDrawn() { return gState ? gState->frames : 0; }

size_t Renderer::GpuTextureCount() { return gState ? gState->textures.Count() : 0; }

}  // namespace lv
