/*
 * Scales and copies meshes, and drives three small scene components that resize bones, turn an
 * object and move a material to another render queue. The bone scaler records the unscaled sizes
 * in Start, and UpdateScale works from that record, so before Start has run it changes nothing.
 */
#include "src/foundation/Components.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

namespace florimo {
using namespace engine;

void MeshExtensions::Scale(Mesh& mesh, const Vector3& scale) {
    std::vector<Vector3> v = mesh.Vertices();
    for (auto& p : v) p *= scale;
    mesh.SetVertices(v);
}

std::shared_ptr<Mesh> MeshExtensions::Clone(const Mesh& src) {
    auto m = std::make_shared<Mesh>(src.name);
    m->SetVertices(src.Vertices());
    m->SetUv(src.Uv());
    m->SetNormals(src.Normals());
    m->SetColors(src.Colors());
    m->SetSubMeshCount(src.SubMeshCount());
    for (int i = 0; i < src.SubMeshCount(); ++i) m->SetIndices(src.GetIndices(i), src.GetTopology(i), i, false);
    m->SetBindposes(src.Bindposes());
    m->SetBoneWeights(src.BoneWeights());
    m->SetTangents(src.Tangents());
    m->RecalculateBounds();
    return m;
}

void TransformScaleRandomizer::Start() {
    orgScales.clear();
    const float f = animalGameObject ? animalGameObject->BoneScaleFor(type) : 1.0f;
    for (Transform* t : Transforms) {
        // A null entry still records a placeholder of 1, which keeps orgScales index for index
        // with Transforms.
        orgScales.push_back(t ? t->LocalScale() : Vector3(1));
        if (t) t->SetLocalScale(t->LocalScale() * f);
    }
}

void TransformScaleRandomizer::UpdateScale() {
    const float f = animalGameObject ? animalGameObject->BoneScaleFor(type) : 1.0f;
    // Stops at the shorter list, so a transform added after Start, which has no recorded scale, is
    // left alone. A recorded 2 with factor 1.5 gives 3 however often this runs.
    for (size_t i = 0; i < Transforms.size() && i < orgScales.size(); ++i)
        if (Transforms[i]) Transforms[i]->SetLocalScale(orgScales[i] * f);
}

void Rotate::Start() { trans = &transform(); }

void Rotate::LateUpdate() {
    if (trans) trans->Rotate(Axis, Velocity * Time::deltaTime, Space::Self);
}

int SetRenderQuque::BaseQueue(int q) {
    // Rounds down to the nearest threshold, so the order of the tests matters: 2449 gives 2000,
    // 2450 gives 2450 and 999 gives 0.
    if (q >= 4000) return 4000;
    if (q >= 3000) return 3000;
    if (q >= 2450) return 2450;
    if (q >= 2000) return 2000;
    if (q < 1000) return 0;
    return 1000;
}

void SetRenderQuque::Start() {
    auto* renderer = GetComponent<Renderer>();
    Material* material = renderer ? renderer->GetMaterial() : nullptr;
    if (!material) {
        Log::Warning("SetRenderQuque on '" + gameObject().Name() + "' has no renderer with a material");
        return;
    }
    // A derived base drops the material's own fine offset: queue 3005 with Offset 10 becomes 3010,
    // not 3015.
    const int base = RenderQueue == 0 ? BaseQueue(material->GetRenderQueue()) : RenderQueue;
    material->SetRenderQueue(base + Offset);
}

}  // namespace florimo
