#pragma once
// Writing shaders for the engine, and the built-in ones.
//
// A Shader is one GLSL source per stage, without a #version line: the GL backend puts "#version 330
// core" or "#version 300 es" (with highp float and int precision) and the prelude below in front, then
// "#line 1", so error lines count from the shader's own first line. Stay within GLSL 330 / 300 es.
//
// --- Vertex inputs (declared by the prelude; use the ones you need) ---
//   in vec3 a_Position;  in vec3 a_Normal;  in vec2 a_Uv;  in vec4 a_Color;  in vec2 a_Uv2;  in vec4 a_Tangent;
//   Locations 0..5 in that order. A mesh without normals reads (0, 1, 0), without colours white,
//   without uvs (0, 0), without tangents (1, 0, 0, 1).
// --- Fragment output (declared by the prelude) ---
//   out vec4 fragColor;
// --- Uniforms the renderer sets (both stages) ---
//   mat4 u_Model, u_View, u_Projection, u_ViewProjection, u_ModelViewProjection;
//   mat3 u_NormalMatrix;      object-to-world for normals (inverse transpose)
//   vec3 u_CameraPosition;    world
//   vec4 u_Time;              (t, t / 20, sin t, cos t), t = Time::time
//   vec4 u_ScreenParams;      (width, height, 1 / width, 1 / height) of the camera's pixel rectangle
//   vec3 u_AmbientLight;      RenderSettings ambient x intensity
//   vec3 u_MainLightDirection;   unit, towards the main directional light
//   vec3 u_MainLightColor;       colour x intensity (black without a main light)
//   int  u_PointLightCount;  vec4 u_PointLightPosition[4] (xyz, w = range);  vec4 u_PointLightColor[4]
//   vec4 u_FogColor;  vec4 u_FogParams (mode 0 off / 1 linear / 2 exp / 3 exp2, start, end, density);
//                     fog is off for orthographic cameras
// --- Fragment helpers (from the prelude) ---
//   float MainLightShadow(vec3 worldPos, vec3 worldNormal)  1 lit .. 0 in shadow (strength applied)
//   vec3  Lighting(vec3 worldPos, vec3 worldNormal)         ambient + main light x shadow + point lights
//   vec3  ApplyFog(vec3 color, vec3 worldPos)
// --- Material properties ---
//   Any other uniform is a property looked up by its own name ("_MainTex", "_Color", "_Fade"): first
//   the draw's property block, then the material, then the global properties, then the shader's
//   Defaults(); past those textures are white, "<name>_ST" vectors (1, 1, 0, 0), the rest zero.
//   Types: float, int and bool (from floats), vec2..vec4 (from vectors and colours), mat4, sampler2D.
//   A texture's wrap and filter modes come with the texture. Names must not start with "u_" or "a_".
// --- Conventions ---
//   Triangles are clockwise seen from their front (the backend sets glFrontFace(GL_CW)); a matrix
//   that mirrors flips this for its draw. Colours are used as given (no sRGB conversion).
//   Blend, depth write, depth test and culling come from the Shader's RenderState; the render queue
//   from the Material (or the shader's default).
#include <memory>
#include <string>

#include "engine/render/Material.h"

namespace engine::Shaders {

// The built-in shaders, made on first use and registered in Resources as "Shaders/<name>":
//   "Standard"          lit: _MainTex x _Color x vertex colour, main light with shadows, point lights, fog
//   "Cutout"            "Standard" without the texels whose alpha is below "_Cutoff" (0.5), both faces,
//                       queue 2450; any material with a "_Cutoff" above 0 casts shadows cut out alike
//   "Unlit"             _MainTex x _Color x vertex colour, with fog
//   "Unlit/Transparent" the same, alpha-blended, no depth write, queue 3000, both faces
//   "Internal/Lines"    vertex colours, for debug lines
//   "Internal/Blit"     copies _MainTex over the target (positions are clip coordinates)
// Null (with an error) for other names.
[[nodiscard]] std::shared_ptr<Shader> Builtin(const std::string& name);
// Registers all of them in Resources (the render system does this when it starts).
void RegisterBuiltins();
// The fragment stage of "Unlit" (reads v_WorldPos, v_Uv, v_Color), for shaders elsewhere that shade
// the same way with their own vertex stage.
[[nodiscard]] const char* UnlitFragmentSource();

}  // namespace engine::Shaders
