// Ray and sphere casts against the default ground: a 100 x 100 map in 10 x 10 segments, each a mesh
// collider over a 10 x 10-unit patch of a bumpy height field with 10 x 10 cells of two triangles.
// Goal: one ray against the whole ground in at most 5 microseconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {
constexpr int Segments = 10;
constexpr float SegmentSide = 10;
constexpr int Cells = 10;

float Height(float x, float z) {
    return 3 * std::sin(x * 0.21f) * std::cos(z * 0.17f) + 1.5f * std::sin(x * 0.73f + z * 0.51f) + 4;
}

std::shared_ptr<Mesh> Patch(int column, int row) {
    auto mesh = std::make_shared<Mesh>("segment");
    std::vector<Vector3> vertices;
    const float step = SegmentSide / Cells;
    for (int j = 0; j <= Cells; ++j)
        for (int i = 0; i <= Cells; ++i) {
            const float x = column * SegmentSide + i * step, z = row * SegmentSide + j * step;
            vertices.emplace_back(i * step, Height(x, z), j * step);  // local to the segment's corner
        }
    std::vector<int> triangles;
    for (int j = 0; j < Cells; ++j)
        for (int i = 0; i < Cells; ++i) {
            const int a = j * (Cells + 1) + i, b = a + Cells + 1;
            // Clockwise seen from above: facing up.
            triangles.insert(triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    mesh->SetVertices(vertices);
    mesh->SetTriangles(std::span<const int>(triangles), 0, true);
    return mesh;
}

struct Ground {
    Runtime runtime;
    std::vector<Ray> rays;
    Ground() {
        Log::SetEcho(false);
        for (int row = 0; row < Segments; ++row)
            for (int column = 0; column < Segments; ++column) {
                GameObject& go = runtime.ActiveScene().CreateGameObject("segment");
                go.transform().SetPosition({column * SegmentSide, 0, row * SegmentSide});
                go.AddComponent<MeshCollider>().SetSharedMesh(Patch(column, row));
            }
        // Screen rays of an overview camera high above one side of the map, towards points on the ground.
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> onMap(2, 98);
        const Vector3 camera(50, 70, -40);
        for (int i = 0; i < 1024; ++i) {
            const Vector3 target(onMap(rng), 0, onMap(rng));
            rays.emplace_back(camera, target - camera);
        }
    }
};

Ground& TheGround() {
    static Ground ground;
    return ground;
}

void BM_RayAgainstGround(benchmark::State& state) {
    Ground& g = TheGround();
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        hits += Physics::Raycast(g.rays[i++ & 1023], hit, 1000) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayAgainstGround);

void BM_SphereCastAllAgainstGround(benchmark::State& state) {
    Ground& g = TheGround();
    size_t i = 0;
    for (auto _ : state) {
        const Ray& r = g.rays[i++ & 1023];
        auto hits = Physics::SphereCastAll(r.origin, 4, r.direction, 200);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_SphereCastAllAgainstGround);

// A crowded scene: a few thousand small sphere colliders above the ground, and rays among them.
void BM_RayAmongManyColliders(benchmark::State& state) {
    Ground& g = TheGround();
    std::vector<GameObject*> extra;
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> onMap(0, 100), height(4, 12);
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& go = g.runtime.ActiveScene().CreateGameObject("animal");
        go.transform().SetPosition({onMap(rng), height(rng), onMap(rng)});
        go.AddComponent<SphereCollider>().SetRadius(0.5f);
        extra.push_back(&go);
    }
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        Physics::Raycast(g.rays[i++ & 1023], hit, 1000);
        benchmark::DoNotOptimize(hit);
    }
    for (GameObject* go : extra) g.runtime.ActiveScene().DestroyImmediate(go);
}
BENCHMARK(BM_RayAmongManyColliders)->Arg(1000)->Arg(4000);

// The first query after every collider moved pays for re-boxing and refitting.
void BM_QueryAfterAllMoved(benchmark::State& state) {
    Ground& g = TheGround();
    std::vector<Transform*> movers;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> onMap(0, 100);
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& go = g.runtime.ActiveScene().CreateGameObject("animal");
        go.transform().SetPosition({onMap(rng), 6, onMap(rng)});
        go.AddComponent<SphereCollider>().SetRadius(0.5f);
        movers.push_back(&go.transform());
    }
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        for (Transform* t : movers) t->Translate({0.01f, 0, 0}, Space::World);
        Physics::Raycast(g.rays[i++ & 1023], hit, 1000);
        benchmark::DoNotOptimize(hit);
    }
    for (Transform* t : movers) g.runtime.ActiveScene().DestroyImmediate(&t->gameObject());
}
BENCHMARK(BM_QueryAfterAllMoved)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
