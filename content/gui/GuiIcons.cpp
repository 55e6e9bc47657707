// The buttons' pictures, plates, bar halves, markers and food boxes.
#include <algorithm>
#include <cmath>

#include "content/animals/AnimalModels.h"
#include "content/animals/Quadruped.h"
#include "content/food/FoodModels.h"
#include "content/gui/GuiArt.h"
#include "content/gui/GuiRecipes.h"
#include "content/core/LowPoly.h"
#include "content/vegetation/TreeModels.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace florimo::content::gui {

namespace {

// The palette: warm, saturated, light enough to read at night and strong enough by day.
const Color PlateCream = Rgb(0xfff4dc), PlateRim = Rgb(0xf6c95a);
const Color Grass = Rgb(0x6cc644), GrassDark = Rgb(0x4f9e32), Soil = Rgb(0xa86b3c), SoilDark = Rgb(0x7a4a26);
const Color Sun = Rgb(0xffc928), Orange = Rgb(0xff8f2e), Red = Rgb(0xe8483a), Sky = Rgb(0x62b8f0);
const Color Wood = Rgb(0xb77a43), WoodDark = Rgb(0x8a5530), Steel = Rgb(0xc9d3dc), SteelLight = Rgb(0xeef4f8);
const Color White = Rgb(0xffffff), Glass = Rgb(0xbfe8ff), Navy = Rgb(0x3a4f8c), Green = Rgb(0x47c15a);

using Poly = std::vector<Vector2>;

// The product works from right to left: a point is scaled, then turned about the origin, then
// moved. A positive degZ turns counter-clockwise on the picture, so the spade's -28 tips its
// handle to the right.
Matrix4x4 Trs(const Vector3& t, float degZ = 0, const Vector3& s = Vector3(1)) {
    Matrix4x4 m = glm::translate(Matrix4x4(1), t);
    m = glm::rotate(m, glm::radians(degZ), Vector3(0, 0, 1));
    return glm::scale(m, s);
}

// An arrow pointing up, its tip at (0, h/2), centred on the origin.
Poly UpArrow(float width, float height, float shaft) {
    // The head's length follows the width, not the height: the 0.5 by 0.52 arrow of RaiseIcon gets
    // its neck at 0.26 - 0.275 = -0.015. Keep the height above 0.55 times the width, or the neck
    // drops below the foot of the shaft.
    const float hw = width / 2, hh = height / 2, sw = shaft / 2, neck = hh - width * 0.55f;
    return {{0, hh}, {-hw, neck}, {-sw, neck}, {-sw, -hh}, {sw, -hh}, {sw, neck}, {hw, neck}};
}

// A mound: the upper half of a lumpy ball standing flat on y = center.y, its foot in `side`.
Solid Mound(const Vector3& center, const Vector3& radii, const Color& top, const Color& side, unsigned seed) {
    const Solid ball = Blob(center, radii, 2, top, 0.06f, seed);
    Solid s;
    for (int f = 0; f < ball.FaceCount(); ++f) {
        Vector3 q[3];
        for (int k = 0; k < 3; ++k) {
            q[k] = ball.corners[3 * f + k];
            // Corners under the foot line are lifted onto it, so the lower half of the ball is
            // pressed into a flat underside and the mound stays closed.
            q[k].y = std::max(q[k].y, center.y);
        }
        const Vector3 n = glm::cross(q[1] - q[0], q[2] - q[0]);
        // Lower faces that stood upright are pressed into a line here. They have no area and no
        // usable normal, so they are left out.
        if (glm::dot(n, n) < 1e-12f) continue;
        const float mid = (q[0].y + q[1].y + q[2].y) / 3;
        // The colour goes by the face's mean height. For RaiseIcon's mound the limit is -0.36 +
        // 0.32 * 0.3 = -0.264: faces below it, the flat underside among them, are soil and the
        // rest is grass.
        s.Face(q[0], q[1], q[2], mid < center.y + radii.y * 0.3f ? side : top);
    }
    return s;
}

// The round plate behind a picture: a cream disc in a golden rim, between z = 0 and 0.15 with its
// outline.
Solid Plate(float radius, const Color& face, const Color& rim) {
    // Smaller z is nearer the viewer. The cream disc starts at 0.035, in front of the rim's 0.05,
    // so the full golden disc behind it shows just as a ring outside 0.86 of the radius. Pictures
    // laid on a plate end at z = 0 or before, clear of both.
    Solid s = Extrude(Circle({0, 0}, radius * 0.86f, 40), 0.035f, 0.09f, 0.02f, face, Shade(face, 0.9f), Shade(face, 1.04f));
    s.Append(Extrude(Circle({0, 0}, radius, 40), 0.05f, 0.115f, 0.03f, rim, Shade(rim, 0.8f), Shade(rim, 1.1f)));
    return s;
}

// Fit has to run before Build, while the parts are still in the builder. Tree, animal and food
// models arrive at their own scale and need it; the buttons on plates call Build directly, so
// their 0.47 radius stays as written.
std::shared_ptr<engine::Mesh> Finish(IconBuilder& b, const std::string& name, float size = 0.86f, float front = -0.45f) {
    b.Fit(size, front);
    return b.Build(name);
}

// --- Tools ---

std::shared_ptr<engine::Mesh> RaiseIcon() {
    IconBuilder b;
    b.Add(Mound({0, -0.36f, 0}, {0.46f, 0.32f, 0.22f}, Grass, Soil, 3));
    // The slab's top is at -0.42 + 0.06 = -0.36, exactly the mound's foot, so the two read as one
    // block of ground. Move them together.
    b.Add(Box({0, -0.42f, 0}, {0.9f, 0.12f, 0.4f}, SoilDark));
    const Poly arrow = UpArrow(0.5f, 0.52f, 0.2f);
    // Centred on y = 0.22 and 0.52 high, the arrow starts at -0.04, which is the mound's nominal
    // top (-0.36 + 0.32), and z = -0.18 brings it to the front.
    b.Add(Extrude(arrow, -0.08f, 0.04f, 0.03f, Sun, Orange, Shade(Sun, 1.1f)).Transformed(Trs({0, 0.22f, -0.18f})));
    return Finish(b, "GuiRaise");
}

std::shared_ptr<engine::Mesh> DigIcon() {
    IconBuilder b;
    // The hollow: a ring of soil round a dark pit.
    b.Add(Mound({0, -0.42f, 0}, {0.5f, 0.14f, 0.22f}, Soil, SoilDark, 5));
    // The disc is first squeezed to an ellipse, then tipped 70 degrees about x, then moved. The
    // tilt turns its front upwards and leaves it leaning a little to the viewer, so the pit shows
    // as a thin dark oval.
    b.Add(Extrude(Circle({0, 0}, 0.24f, 16), 0, 0.02f, 0.0f, SoilDark).Transformed(
              Trs({0, -0.31f, -0.05f}) * glm::rotate(Matrix4x4(1), glm::radians(70.0f), Vector3(1, 0, 0)) *
              glm::scale(Matrix4x4(1), Vector3(1.3f, 0.5f, 1))),
          false);
    // The spade, leaning, its blade in the hollow.
    const Matrix4x4 lean = Trs({0.02f, 0.02f, -0.12f}, -28);
    // Blade, handle and grip are drawn upright round a joint at y = 0.02 and share the matrix
    // `lean`, so the spade tilts as one piece. The blade's point (0, -0.32) ends near (-0.13,
    // -0.26), the grip near (0.23, 0.42).
    Poly blade = {{-0.16f, 0.02f}, {0.16f, 0.02f}, {0.15f, -0.2f}, {0, -0.32f}, {-0.15f, -0.2f}};
    blade = Rounded(blade, 0.05f, 2);
    b.Add(Extrude(blade, -0.03f, 0.03f, 0.015f, Steel, Shade(Steel, 0.75f), SteelLight).Transformed(lean));
    b.Add(Tube({0, 0.02f, 0}, 0.035f, {0, 0.42f, 0}, 0.035f, 6, Wood).Transformed(lean));
    b.Add(Box({0, 0.45f, 0}, {0.2f, 0.06f, 0.07f}, Red).Transformed(lean));
    return Finish(b, "GuiDig");
}

std::shared_ptr<engine::Mesh> RemoveTreeIcon() {
    IconBuilder b;
    // A stump with its rings...
    b.Add(Tube({0, -0.45f, 0}, 0.22f, {0, -0.2f, 0}, 0.2f, 9, Wood));
    // Tipped by 90 degrees, the disc faces straight up and fills y from -0.205 to -0.195. Its face
    // lies 0.005 above the stump's cut at -0.2; level with it, the two surfaces would fight for
    // the same depth.
    b.Add(Extrude(Circle({0, 0}, 0.14f, 9), 0, 0.01f, 0, Rgb(0xf1c98b)).Transformed(
              Trs({0, -0.195f, 0}) * glm::rotate(Matrix4x4(1), glm::radians(90.0f), Vector3(1, 0, 0))),
          false);
    // ...and the axe held over it.
    const Matrix4x4 swing = Trs({0.05f, 0.12f, -0.2f}, 35);
    b.Add(Tube({0, -0.3f, 0}, 0.04f, {0, 0.32f, 0}, 0.04f, 6, Wood).Transformed(swing));
    // The head is drawn to the left of an upright shaft, its straight back edge at x = -0.03.
    // `swing` then turns shaft, head and collar together by 35 degrees counter-clockwise, which
    // brings the head to the left, above the stump.
    Poly head = {{-0.03f, 0.2f}, {-0.03f, 0.36f}, {-0.22f, 0.42f}, {-0.3f, 0.28f}, {-0.22f, 0.14f}};
    head = Rounded(head, 0.03f, 2);
    b.Add(Extrude(head, -0.04f, 0.04f, 0.02f, Steel, Shade(Steel, 0.75f), SteelLight).Transformed(swing));
    // The collar spans x from -0.03 to 0.07 and y from 0.2 to 0.36, so its left side meets the
    // head's back edge exactly. Change one and the other must follow.
    b.Add(Box({0.02f, 0.28f, 0}, {0.1f, 0.16f, 0.1f}, Red).Transformed(swing));
    return Finish(b, "GuiRemoveTree");
}

std::shared_ptr<engine::Mesh> ZoomIcon() {
    IconBuilder b;
    const Vector3 c(-0.09f, 0.09f, -0.2f);  // MagnifierLensCentre before the fit (kept: the fit is 1:1)
    b.Add(Ring(c, 0.27f, 0.06f, 28, 8, Red));
    // The handle starts 0.23 * 1.414 = 0.325 from the lens centre, just inside the ring's outer
    // edge at 0.27 + 0.06 = 0.33, so no gap opens between them.
    b.Add(Tube(c + Vector3(0.23f, -0.23f, 0), 0.06f, c + Vector3(0.43f, -0.43f, 0), 0.07f, 8, WoodDark));
    b.Add(Tube(c + Vector3(0.43f, -0.43f, 0), 0.07f, c + Vector3(0.5f, -0.5f, 0), 0.06f, 8, Rgb(0x5c3a22)));
    Solid glass = Disc(c + Vector3(0, 0, 0.02f), 0.25f, 28, {Vector3(Glass), 0.35f});
    // The glass is see-through and goes in after the solid parts, the glint after the glass, so
    // that each is laid over what it should cover. The glint also lies 0.03 nearer the viewer.
    b.AddLast(glass);
    Solid glint = Disc(c + Vector3(-0.09f, 0.1f, -0.01f), 0.05f, 10, {1, 1, 1, 0.85f});
    b.AddLast(glint);
    return b.Build("GuiZoom");  // authored at its final size: the lens centre stays where documented
}

// --- Trees and animals ---

Solid TreeSolid(TreeCategory kind) {
    // `model` is kept in a local because the mesh, uv and colour references below point into it.
    // SolidOf calls the lambda before it returns, so capturing them by reference is enough.
    const auto model = MakeTreeModel(kind, 1);
    const engine::Mesh& m = *model->SharedMesh;
    const auto& uv = m.Uv();
    const auto& colors = m.Colors();
    return SolidOf(m, [&](int v) {
        // The tree's palette colour is looked up once and baked into the face, tinted by the
        // vertex colour where there is one. The icon therefore needs no tree texture of its own.
        Color c = uv.empty() ? engine::Colors::White : TreePalette::ColorAt(uv[v]);
        if (!colors.empty()) c *= colors[v];
        return c;
    });
}

std::shared_ptr<engine::Mesh> TreeIcon(TreeCategory kind) {
    IconBuilder b;
    b.Add(TreeSolid(kind));
    return Finish(b, "GuiTree" + TreeKindName(kind));
}

std::shared_ptr<engine::Mesh> SaplingIcon(TreeCategory kind) {
    IconBuilder b;
    Solid tree = TreeSolid(kind);
    // A young tree: the grown one made small, standing on a heap of fresh soil.
    engine::Bounds tb;
    // The box starts at the first corner with no size and grows from there. Starting from a
    // default box could pull the origin in and spoil the height and centre used below.
    for (size_t i = 0; i < tree.corners.size(); ++i) {
        if (i == 0) tb = engine::Bounds(tree.corners[0], Vector3(0));
        else tb.Encapsulate(tree.corners[i]);
    }
    // This scales the tree to 0.56 high whatever the kind: one 7 units tall gets 0.08. The lower
    // limit keeps a model without height from dividing by zero.
    const float k = 0.56f / std::max(tb.Size().y, 1e-3f);
    // Read from the right: the middle of the tree's foot goes to the origin, the tree shrinks
    // about that point, then it is set at y = -0.22. The soil's top is at -0.44 + 0.26 = -0.18, so
    // the stem stands 0.04 deep in it.
    const Matrix4x4 young = Trs({0, -0.22f, 0}) * glm::scale(Matrix4x4(1), Vector3(k)) *
                            glm::translate(Matrix4x4(1), -Vector3(tb.center.x, tb.Min().y, tb.center.z));
    b.Add(tree.Transformed(young));
    b.Add(Mound({0, -0.44f, 0}, {0.34f, 0.26f, 0.24f}, Soil, SoilDark, 7));
    b.Add(Blob({-0.25f, -0.36f, -0.14f}, {0.07f, 0.06f, 0.05f}, 0, Grass));
    b.Add(Blob({0.24f, -0.38f, -0.14f}, {0.06f, 0.05f, 0.05f}, 0, Grass));
    return Finish(b, "GuiSapling" + TreeKindName(kind));
}

std::shared_ptr<engine::Mesh> AnimalIcon(AnimalCategory species) {
    // The low-detail model, less the outline it carries for the overview (too thick at an icon's
    // size): the icon draws its own.
    const auto mesh = AnimalModelMesh(species, AnimalDetail::OverView);
    const AnimalSpecies& s = LoadedSpecies(species);
    const engine::Texture2D* skin = s.Texture.get();
    const auto& uv = mesh->Uv();
    const auto& colors = mesh->Colors();
    // Outline faces are known by their vertex colour alone: all three channels equal OutlineShade,
    // within a small tolerance. A body part painted in that same grey would be taken for outline
    // and vanish from the icon.
    auto isShell = [](const Color& c) {
        return std::abs(c.r - animals::OutlineShade) < 1e-4f && std::abs(c.g - animals::OutlineShade) < 1e-4f &&
               std::abs(c.b - animals::OutlineShade) < 1e-4f;
    };
    Solid body = SolidOf(*mesh, [&](int v) {
        Color c = colors.empty() ? engine::Colors::White : colors[v];
        // The test has to see the raw vertex colour, before the skin is multiplied in, or the
        // match would be lost. The alpha of -1 fails the 0.5 test further down, which removes the
        // face.
        if (isShell(c)) return Color(0, 0, 0, -1);  // marks the overview's outline faces
        if (skin && !uv.empty() && skin->HasPixels()) {
            // Nearest pixel, clamped to the picture: with a skin 256 wide, u = 0.5 reads column
            // 128, and u = 1 gives 256 and is held at 255. Coordinates outside 0 to 1 take the
            // edge pixel and do not wrap.
            const int x = std::clamp(static_cast<int>(uv[v].x * static_cast<float>(skin->Width())), 0, skin->Width() - 1);
            const int y = std::clamp(static_cast<int>(uv[v].y * static_cast<float>(skin->Height())), 0, skin->Height() - 1);
            c *= skin->GetPixel(x, y);
        }
        // Brightens the colour by 12 percent and caps it, so 0.95 becomes 1 and not 1.064. Alpha
        // passes unchanged, as the loop below decides by it.
        return Color(glm::clamp(Vector3(c) * 1.12f, Vector3(0), Vector3(1)), c.a);
    });
    // Skin parts left transparent (a doe's antlers) are not drawn either.
    Solid shown;
    // A face has one colour, taken from its first corner, so it is kept or dropped whole. What
    // stays is made fully opaque, even where the skin's alpha was between 0.5 and 1.
    for (int f = 0; f < body.FaceCount(); ++f)
        if (body.colors[f].a >= 0.5f)
            shown.Face(body.corners[3 * f], body.corners[3 * f + 1], body.corners[3 * f + 2], {Vector3(body.colors[f]), 1});
    IconBuilder b;
    // Seen from its side and a little from the front, facing right.
    b.Add(shown.Transformed(glm::rotate(Matrix4x4(1), glm::radians(115.0f), Vector3(0, 1, 0))));
    return Finish(b, "GuiAnimal" + SpeciesName(species));
}

// --- Food ---

Solid FoodSolid(FoodCategory food) {
    const auto mesh = MakeFoodMesh(food, true);
    const auto& uv = mesh->Uv();
    const auto& colors = mesh->Colors();
    return SolidOf(*mesh, [&](int v) {
        Color c = uv.empty() ? engine::Colors::White : TreePalette::ColorAt(uv[v]);
        if (!colors.empty()) c *= colors[v];
        return c;
    });
}

std::shared_ptr<engine::Mesh> FoodIcon(FoodCategory food) {
    IconBuilder b;
    Solid s = FoodSolid(food);
    // The turn of -90 degrees about x brings the side that faced up round to the viewer, and what
    // pointed along +z now points up.
    if (food == FoodCategory::Fish)  // lying on its side: stand it up, nose to the left
        s = s.Transformed(glm::rotate(Matrix4x4(1), glm::radians(-90.0f), Vector3(1, 0, 0)));
    b.Add(s);
    return Finish(b, "GuiFood" + FoodName(food));
}

// There is no default case, so a compiler that warns about unhandled values can point out a new
// food. Until it gets a colour here, its box has a white band.
Color FoodColor(FoodCategory food) {
    switch (food) {
    case FoodCategory::BlueBerry: return Rgb(0x5b6fd6);
    case FoodCategory::RedBerry: return Rgb(0xe8483a);
    case FoodCategory::Acorn: return Rgb(0xc98a3e);
    case FoodCategory::Mushroom: return Rgb(0xe06a3a);
    case FoodCategory::Fish: return Rgb(0x3fa9e0);
    }
    return White;
}

std::shared_ptr<engine::Mesh> FoodBox(FoodCategory food) {
    IconBuilder b;
    b.outlineWidth = 0.025f;
    const Color plank = Rgb(0xd9a35f), plankDark = Rgb(0xb98040);
    // Walls of planks round an open top: front, back, two sides and the floor.
    b.Add(Box({0, -0.3f, 0}, {0.9f, 0.06f, 0.5f}, plankDark));
    b.Add(Box({0, -0.1f, 0.22f}, {0.9f, 0.42f, 0.06f}, plankDark));
    b.Add(Box({-0.42f, -0.1f, 0}, {0.06f, 0.42f, 0.5f}, plank));
    b.Add(Box({0.42f, -0.1f, 0}, {0.06f, 0.42f, 0.5f}, plank));
    // The front board reaches from -0.31 to -0.07 while the back wall goes up to 0.11, so one
    // looks over it into the box. Its face is at z = -0.25, just where the band below begins.
    b.Add(Box({0, -0.19f, -0.22f}, {0.9f, 0.24f, 0.06f}, plank));
    // The food's colour on a band across the front, a little label to tell the boxes apart.
    b.Add(Box({0, -0.19f, -0.26f}, {0.5f, 0.12f, 0.02f}, FoodColor(food)), false);
    // The box does not go through Finish, and the food affects just the band's colour and the
    // name, so the boxes come out alike in size and can be swapped for one another in a row.
    b.Place(1, Vector3(0));
    return b.Build("GuiFoodBox" + FoodName(food));
}

// --- Whole buttons ---

std::shared_ptr<engine::Mesh> PlayButton() {
    IconBuilder b;
    b.Add(Plate(0.47f, Rgb(0x5fd35a), Rgb(0x2f9e3e)));
    Poly tri = {{-0.15f, 0.28f}, {-0.15f, -0.28f}, {0.3f, 0}};
    tri = Rounded(tri, 0.08f, 4);
    b.Add(Extrude(tri, -0.16f, 0.0f, 0.04f, White, Rgb(0xd8f0d0), Rgb(0xffffff)).Transformed(Trs({0.03f, 0, 0})));
    return b.Build("GuiPlay");
}

std::shared_ptr<engine::Mesh> HomeButton() {
    IconBuilder b;
    b.Add(Plate(0.47f, PlateCream, PlateRim));
    const Poly walls = {{-0.22f, -0.26f}, {0.22f, -0.26f}, {0.22f, 0.04f}, {-0.22f, 0.04f}};
    b.Add(Extrude(walls, -0.2f, 0.0f, 0.02f, Rgb(0xfff0c8), Rgb(0xe0c890), Rgb(0xfff8e0)));
    // The roof's front is 0.06 nearer than the walls' and its lower edge at 0.02 hangs under their
    // top at 0.04, so the eaves cover the joint.
    const Poly roof = Rounded(Poly{{-0.32f, 0.02f}, {0.32f, 0.02f}, {0, 0.3f}}, 0.04f, 2);
    b.Add(Extrude(roof, -0.26f, -0.02f, 0.03f, Red, Shade(Red, 0.75f), Shade(Red, 1.12f)));
    b.Add(Box({0.14f, 0.24f, -0.1f}, {0.07f, 0.12f, 0.07f}, Rgb(0xb0503a)));
    // The door runs from -0.23 to -0.19 with the wall's face at -0.2: it stands out by 0.03 and is
    // sunk by 0.01, so no slit shows behind it. The window below is set in the same way.
    b.Add(Extrude(Rounded(Poly{{-0.06f, -0.26f}, {0.06f, -0.26f}, {0.06f, -0.08f}, {-0.06f, -0.08f}}, 0.03f, 2),
                  -0.23f, -0.19f, 0.01f, Wood),
          false);
    b.Add(Extrude(Poly{{0.09f, -0.12f}, {0.17f, -0.12f}, {0.17f, -0.04f}, {0.09f, -0.04f}}, -0.22f, -0.19f, 0.0f, Sun),
          false);
    return b.Build("GuiHome");
}

// A thick arc from a0 to a1 degrees (counter-clockwise) round the origin.
Poly Arc(float r0, float r1, float a0, float a1, int steps) {
    // The outline goes along the outer edge from a0 to a1 and back along the inner one, giving 2 *
    // (steps + 1) points. It is counter-clockwise while a1 is greater than a0, and steps must be
    // at least 1, as it is divided by.
    Poly p;
    for (int i = 0; i <= steps; ++i) {
        const float a = glm::radians(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps));
        p.emplace_back(std::cos(a) * r1, std::sin(a) * r1);
    }
    for (int i = steps; i >= 0; --i) {
        const float a = glm::radians(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps));
        p.emplace_back(std::cos(a) * r0, std::sin(a) * r0);
    }
    return p;
}

std::shared_ptr<engine::Mesh> BackButton() {
    IconBuilder b;
    b.Add(Plate(0.47f, PlateCream, PlateRim));
    // A bold arrow that turns round and heads back to the left: out of the close-up.
    const Color blue = Rgb(0x3f9be8);
    const Vector3 at(0.06f, 0.0f, 0);
    b.Add(Extrude(Arc(0.1f, 0.22f, -90, 90, 14), -0.18f, 0.0f, 0.03f, blue, Shade(blue, 0.75f), Shade(blue, 1.15f))
              .Transformed(Trs(at)));
    // The tail's right side, x = 0 with y from -0.22 to -0.1, is the lower end of the arc. The
    // head is centred on y = 0.16, the middle of the upper end, and overlaps it by 0.02. The three
    // parts share depth and colours, so they read as one arrow.
    const Poly tail = {{-0.14f, -0.22f}, {0.0f, -0.22f}, {0.0f, -0.1f}, {-0.14f, -0.1f}};
    b.Add(Extrude(tail, -0.18f, 0.0f, 0.03f, blue, Shade(blue, 0.75f), Shade(blue, 1.15f)).Transformed(Trs(at)));
    const Poly head = Rounded(Poly{{0.02f, 0.35f}, {-0.26f, 0.16f}, {0.02f, -0.03f}}, 0.025f, 2);
    b.Add(Extrude(head, -0.18f, 0.0f, 0.03f, blue, Shade(blue, 0.75f), Shade(blue, 1.15f)).Transformed(Trs(at)));
    return b.Build("GuiBack");
}

Poly Cross(float arm, float width) {
    // `arm` is measured from the centre and `width` right across a bar, so Cross(0.27f, 0.13f) is
    // 0.54 from end to end. It is an upright plus; callers turn it by 45 degrees to get the X.
    const float a = arm, w = width / 2;
    Poly plus = {{-w, -a}, {w, -a}, {w, -w}, {a, -w}, {a, w}, {w, w}, {w, a}, {-w, a}, {-w, w}, {-a, w}, {-a, -w}, {-w, -w}};
    return Rounded(plus, 0.03f, 2);
}

std::shared_ptr<engine::Mesh> CloseButton() {
    IconBuilder b;
    b.Add(Plate(0.47f, PlateCream, PlateRim));
    b.Add(Extrude(Cross(0.27f, 0.13f), -0.16f, 0.0f, 0.03f, Red, Shade(Red, 0.75f), Shade(Red, 1.12f)).Transformed(Trs({0, 0, 0}, 45)));
    return b.Build("GuiClose");
}

// This button is made to be turned about y, so it is built round z = 0 and not on Plate. The cross
// on its back is placed in front like other pictures, from z = -0.17 to -0.05, and then swung by
// 180 degrees, which leaves it behind the coin and facing away.
std::shared_ptr<engine::Mesh> CameraButton() {
    IconBuilder b;
    // A coin: the plate seen from either side.
    Solid coin = Extrude(Circle({0, 0}, 0.47f, 40), -0.04f, 0.04f, 0.025f, PlateRim, Shade(PlateRim, 0.8f), Shade(PlateRim, 1.1f));
    b.Add(coin);
    // The cream disc is thicker than the coin by 0.01 on either side, so one piece gives both
    // faces their cream centre.
    b.Add(Extrude(Circle({0, 0}, 0.4f, 40), -0.05f, 0.05f, 0.015f, PlateCream), false);
    // Front: a camera.
    const Poly body = Rounded(Poly{{-0.3f, -0.2f}, {0.3f, -0.2f}, {0.3f, 0.16f}, {-0.3f, 0.16f}}, 0.06f, 3);
    b.Add(Extrude(body, -0.2f, -0.05f, 0.03f, Navy, Shade(Navy, 0.75f), Shade(Navy, 1.2f)));
    b.Add(Extrude(Rounded(Poly{{-0.12f, 0.15f}, {0.1f, 0.15f}, {0.06f, 0.24f}, {-0.08f, 0.24f}}, 0.02f, 2), -0.17f, -0.06f,
                  0.01f, Navy));
    b.Add(Ring({0, -0.02f, -0.2f}, 0.11f, 0.035f, 20, 6, SteelLight));
    // Lens and highlight are flat discs, stepped forward from the ring's centre at -0.2 to -0.21
    // and -0.215, so that neither shares a depth with what lies behind it.
    b.AddLast(Disc({0, -0.02f, -0.21f}, 0.1f, 20, Sky));
    b.AddLast(Disc({-0.03f, 0.01f, -0.215f}, 0.03f, 8, White));
    b.Add(Box({0.2f, 0.1f, -0.2f}, {0.07f, 0.05f, 0.02f}, Sun), false);
    // Back: a cross, seen once the button has turned round.
    b.Add(Extrude(Cross(0.25f, 0.12f), -0.12f, 0.0f, 0.03f, Red, Shade(Red, 0.75f), Shade(Red, 1.12f))
              .Transformed(glm::rotate(Matrix4x4(1), glm::radians(180.0f), Vector3(0, 1, 0)) * Trs({0, 0, -0.05f}, 45)));
    return b.Build("GuiCamera");
}

// --- Plates ---

std::shared_ptr<engine::Mesh> RoundPlate() {
    IconBuilder b;
    b.Add(Plate(0.47f, PlateCream, PlateRim));
    return b.Build("GuiPlate");
}

std::shared_ptr<engine::Mesh> BarHalf(bool left) {
    IconBuilder b;
    // From the rounded end at x = -1 to the square end at 0, 0.5 high.
    Poly half;
    // The angles run from 90 to 270 degrees: from (-0.75, 0.25) round by (-1, 0) to (-0.75,
    // -0.25). The two points added after the loop close the shape at x = 0.
    for (int i = 0; i <= 10; ++i) {
        const float a = glm::radians(90.0f + 180.0f * static_cast<float>(i) / 10);
        half.emplace_back(-0.75f + std::cos(a) * 0.25f, std::sin(a) * 0.25f);
    }
    half.emplace_back(0.0f, -0.25f);
    half.emplace_back(0.0f, 0.25f);
    Solid s = Extrude(half, 0.0f, 0.1f, 0.03f, White, Rgb(0xd8d8d8), White);
    // The right half is the left one mirrored, from 0 to 1, so the square ends meet at x = 0 and
    // the bar can be widened between them.
    if (!left) s = s.Transformed(glm::scale(Matrix4x4(1), Vector3(-1, 1, 1)));
    b.Add(s);
    return b.Build(left ? "GuiBarLeft" : "GuiBarRight");
}

std::shared_ptr<engine::Mesh> TreeMarker() {
    IconBuilder b;
    b.Add(Ring({0, 0, 0.02f}, 0.52f, 0.05f, 36, 6, Sun));
    for (int i = 0; i < 4; ++i) {
        const float a = glm::radians(45.0f + 90.0f * static_cast<float>(i));
        // The beads sit on the ring's centre line at the diagonals, about (0.37, 0.37) and its
        // mirror images, and 0.04 nearer the viewer than the ring.
        const Vector3 p(std::cos(a) * 0.52f, std::sin(a) * 0.52f, -0.02f);
        b.Add(Blob(p, Vector3(0.07f), 0, Rgb(0xfff3a0)));
    }
    return b.Build("GuiTreeMarker");
}

std::shared_ptr<engine::Mesh> SideTab() {
    IconBuilder b;
    const Poly tab = Rounded(Poly{{-0.47f, -0.47f}, {0.3f, -0.47f}, {0.47f, -0.3f}, {0.47f, 0.3f}, {0.3f, 0.47f}, {-0.47f, 0.47f}}, 0.12f, 3);
    b.Add(Extrude(tab, 0.0f, 0.12f, 0.03f, PlateCream, Shade(PlateCream, 0.85f), White));
    // The dots' centres are 0.02 in front of the tab's face at z = 0. With a depth of 0.03 they
    // bulge out by 0.05 and stay rooted 0.01 inside it.
    for (int i = -1; i <= 1; ++i) b.Add(Blob({0.12f, 0.2f * static_cast<float>(i), -0.02f}, Vector3(0.05f, 0.05f, 0.03f), 1, PlateRim));
    return b.Build("GuiSideTab");
}

}  // namespace

// Corners are copied out for each triangle, so faces share nothing and can have flat colours.
// colorOf is asked once per triangle, for its first vertex; colours that vary within a triangle
// are lost. Leftover indices that make no full triangle are ignored.
Solid SolidOf(const engine::Mesh& mesh, const std::function<Color(int vertex)>& colorOf) {
    Solid s;
    const auto& v = mesh.Vertices();
    const std::vector<int> tris = mesh.Triangles();
    s.corners.reserve(tris.size());
    s.colors.reserve(tris.size() / 3);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) s.Face(v[tris[i]], v[tris[i + 1]], v[tris[i + 2]], colorOf(tris[i]));
    return s;
}

// Pairs a resource path with the function that makes its mesh. Nothing is modelled here: the
// makers run when a recipe is called, so building the list costs little.
std::vector<MeshRecipe> IconRecipes() {
    std::vector<MeshRecipe> r = {
        {"Gui/Buttons/Play", PlayButton},
        {"Gui/Buttons/Home", HomeButton},
        {"Gui/Buttons/Back", BackButton},
        {"Gui/Buttons/Close", CloseButton},
        {"Gui/Buttons/Camera", CameraButton},
        {"Gui/Icons/Zoom", ZoomIcon},
        {"Gui/Icons/Raise", RaiseIcon},
        {"Gui/Icons/Dig", DigIcon},
        {"Gui/Icons/RemoveTree", RemoveTreeIcon},
    };
    // The lambdas capture the loop variable by value, because they are called after the loop has
    // ended. A kind added to one of these lists gets its recipes without further changes here.
    for (TreeCategory kind : GuiTreeKinds) {
        r.push_back({SaplingIconPath(kind), [kind] { return SaplingIcon(kind); }});
        r.push_back({TreeIconPath(kind), [kind] { return TreeIcon(kind); }});
    }
    for (AnimalCategory species : AllSpecies) r.push_back({AnimalIconPath(species), [species] { return AnimalIcon(species); }});
    for (FoodCategory food : GuiFoods) {
        r.push_back({FoodIconPath(food), [food] { return FoodIcon(food); }});
        r.push_back({FoodBoxPath(food), [food] { return FoodBox(food); }});
    }
    r.push_back({"Gui/Plates/Round", RoundPlate});
    r.push_back({"Gui/Plates/BarLeft", [] { return BarHalf(true); }});
    r.push_back({"Gui/Plates/BarRight", [] { return BarHalf(false); }});
    r.push_back({"Gui/Plates/TreeMarker", TreeMarker});
    r.push_back({"Gui/Plates/SideTab", SideTab});
    return r;
}

}  // namespace florimo::content::gui
