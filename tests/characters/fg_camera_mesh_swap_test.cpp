// FgCamera's frame-time smoothing and ChangeBehaviourScript's mesh swap through their Lua names.
#include "characters_fixture.h"

namespace {

using FgAndSwap = CharactersTest;

TEST_F(FgAndSwap, FgCameraMovesATwelfthPerFrameAtSixtyFps) {
    // The share covered per frame depends on the frame time, so the expected values hold for this
    // delta and not for the fixture's 0.02 s.
    world.SetFrameDelta(1.0 / 60.0);
    Run(R"(
        local camGo = E.GameObject('cam')
        local cam = camGo:AddComponent(E.Camera)
        cam.orthographicSize = 3
        cam.aspect = 2
        hero = E.GameObject('hero')
        hero.transform.position = E.Vector3(16, 5, 0)
        local fgGo = E.GameObject('fg')
        fgGo.transform.position = E.Vector3(0, 1, 2)
        fg = fgGo:AddComponent(CS.FgCamera)
        fg.ca = cam
        fg.target = hero.transform
    )");
    // no sprite renderer: s = 0, wanted x = (16 - 6) / (32 - 12) x 32 = 16
    Frames(1);
    EXPECT_EQ(Eval("fg.width == 12 and fg.spRend == nil and string.format('%.4f', fg.transform.position.x)"),
              "1.3333");  // 16 / 12
    Frames(1);
    // Only x follows the hero; y and z keep their starting 1 and 2.
    EXPECT_EQ(Eval("string.format('%.4f %.1f %.1f', fg.transform.position.x, fg.transform.position.y, "
                   "fg.transform.position.z)"),
              "2.5556 1.0 2.0");  // + (16 - 1.3333) / 12
    // The layer is still about 13.4 short of the wanted 16, so standing still afterwards comes
    // from the missing target and not from having arrived.
    Run("fg.target = nil; x0 = fg.transform.position.x");
    Frames(3);
    EXPECT_EQ(Eval("fg.transform.position.x == x0"), "true");
}

// ChangeMesh takes the renderer on the given transform as its source and the part of that name
// under meshObj as its target. The template's bones are matched by name to those under role.
TEST_F(FgAndSwap, ChangeMeshTakesMeshBonesByNameAndMaterials) {
    Run(R"(
        local function child(parent, name)
            local go = E.GameObject(name)
            go.transform:SetParent(parent.transform)
            return go
        end
        role = E.GameObject('role')
        local hipsGo = child(role, 'Hips')
        child(hipsGo, 'Spine')
        child(hipsGo, 'LegL')
        meshObj = E.GameObject('parts')
        target = child(meshObj, 'Body'):AddComponent(E.SkinnedMeshRenderer)
        swap = role:AddComponent(CS.ChangeBehaviourScript)
        swap.role = role.transform
        swap.meshObj = meshObj

        local template = E.GameObject('template')
        local root = child(template, 'Root')
        child(root, 'LegL')
        child(root, 'Tail')                         -- no namesake under role: adds nothing
        child(root, 'Spine')
        source = template:AddComponent(E.SkinnedMeshRenderer)
        source.rootBone = root.transform
        mesh = E.Mesh()
        source.sharedMesh = mesh
    )");
    // Role, meshObj and the role's bones are all in place before this frame, after which hips is
    // expected to be filled.
    Frames(1);
    EXPECT_EQ(Eval("#swap.hips"), "4");  // role, Hips, Spine, LegL
    EXPECT_EQ(Eval("swap:ChangeMesh(source.transform, 'Body')"), "true");
    EXPECT_EQ(Eval("target.sharedMesh == mesh and #target.bones == 2"), "true");
    // The order is the template's, LegL before Spine, although Spine comes first under the role.
    EXPECT_EQ(Eval("target.bones[1].name .. ',' .. target.bones[2].name"), "LegL,Spine");
    EXPECT_EQ(Eval("target.bones[1].parent.name"), "Hips");  // the role's own bones, not the template's
    // missing renderers are reported, not a crash
    EXPECT_EQ(Eval("swap:ChangeMesh(source.transform, 'Nope')"), "false");
    // Here the part exists but the source does not: role carries no SkinnedMeshRenderer. The check
    // before it has a good source and an unknown part name.
    EXPECT_EQ(Eval("swap:ChangeMesh(role.transform, 'Body')"), "false");
}

}  // namespace
