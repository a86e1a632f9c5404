// Render data through the names scripts use: renderers, sorting, meshes, skinning, materials, packing.
#include "render/render_lua_fixture.h"

namespace {

// Float comparison, beside the shared solid-texture helper.
constexpr const char* kNear = R"lua(
function near(a, b, what) assert(math.abs(a - b) < 1e-4, what .. ": " .. tostring(a) .. " ~= " .. tostring(b)) end
)lua";

// The sprite's size is its rect over its pixels per unit: 200 x 100 at 100 gives 2 x 1. The pivot
// sits in a corner on purpose: with a centred pivot the bounds would read the same before and
// after the flip, and the mirroring would go untested.
TEST_F(RenderLuaTest, SpriteRendererBoundsFlipAndSortingLayers) {
    // This chunk sets E and solid as globals, so it has to run before the script below, which uses
    // both.
    Run(kSolidTextures);
    // near takes an absolute tolerance of 1e-4, enough to absorb single-precision rounding on
    // values of about unit size.
    Run(kNear);
    // The order of first use decides the layer list: assigning "Characters" adds it, then NameToID
    // adds "Foreground", so swapping those lines would change the joined names. The exact list
    // also needs a start with "Default" alone. An inactive object makes isVisible false but leaves
    // enabled as it was, so the two flags must stay separate.
    Run(R"lua(
      local tex = solid(200, 100, E.Color.red)
      local sp = E.Sprite.Create(tex, E.Rect(0, 0, 200, 100), E.Vector2(0, 0), 100)
      local go = E.GameObject("hero")
      go.transform.position = E.Vector3(3, 4, 0)
      local sr = go:AddComponent(E.SpriteRenderer)
      assert(sr.enabled and sr.isVisible and sr.sortingOrder == 0 and sr.sortingLayerName == "Default")
      sr.sprite = sp
      near(sr.size.x, 2, "size x"); near(sr.size.y, 1, "size y")
      -- pivot at the bottom-left: the sprite covers (3..5, 4..5)
      near(sr.bounds.min.x, 3, "min x"); near(sr.bounds.max.x, 5, "max x"); near(sr.bounds.max.y, 5, "max y")
      sr.flipX = true  -- mirrored about the object's origin
      near(sr.bounds.min.x, 1, "flipped min x"); near(sr.bounds.max.x, 3, "flipped max x")
      go.transform.localScale = E.Vector3(2, 2, 1)
      near(sr.bounds.size.y, 2, "scaled height")

      -- layers: appended on first use, drawn in list order
      sr.sortingLayerName = "Characters"
      local fg = E.SortingLayer.NameToID("Foreground")
      assert(sr.sortingLayerName == "Characters")
      assert(E.SortingLayer.GetLayerValueFromID(fg) > E.SortingLayer.GetLayerValueFromName("Characters"))
      assert(E.SortingLayer.GetLayerValueFromName("Default") == 0)
      local names = {}
      for _, l in ipairs(E.SortingLayer.layers) do names[#names + 1] = l.name end
      assert(table.concat(names, ",") == "Default,Characters,Foreground", table.concat(names, ","))
      sr.sortingLayerID = 99  -- not a layer: unchanged
      assert(sr.sortingLayerName == "Characters")

      go:SetActive(false)
      assert(not sr.isVisible and sr.enabled)
      local g = E.GameObject("group"):AddComponent(E.SortingGroup)
      g.sortingLayerName = "Foreground"; g.sortingOrder = 7
      assert(g.sortingLayerID == fg and g.sortingOrder == 7)
    )lua");
}

// Reading material gives that renderer a copy of its own, which then also stands in
// sharedMaterials; reading sharedMaterial makes no copy. Here a's first read of material splits it
// from shared, while b still points at shared. The texture is set before the split, so finding it
// on the copy shows that properties are carried over.
TEST_F(RenderLuaTest, MaterialsInstancesShadersAndPropertyBlocks) {
    // The texture made with solid is compared by identity here and its pixels are never read, so
    // its size and colour do not matter.
    Run(kSolidTextures);
    Run(kNear);
    // Green and white both have g = 1, so the red channel is what tells the copy (r = 0) from the
    // shared material (r = 1). The shader is destroyed after the identity checks, because Find
    // hands out a new object from then on. The property block is read back into a second, fresh
    // block, so the 0.25 must have passed through the renderer and cannot be left over from the
    // block that set it.
    Run(R"lua(
      assert(E.Shader.Find("No/Such/Shader") == nil)
      local sh = E.Shader.Find("Sprites/Default")
      assert(sh.name == "Sprites/Default")
      local shared = E.Material(sh)
      assert(shared.shader.name == "Sprites/Default")
      -- one shader object per name: scripts compare them
      assert(E.Shader.Find("Sprites/Default") == sh and shared.shader == sh and E.Shader.Find("UI/Default") ~= sh)
      E.Object.DestroyImmediate(sh)
      assert(not E.Shader.Find("Sprites/Default"):IsNull(), "a destroyed shader is made anew")
      local c = shared.color
      assert(c.r == 1 and c.a == 1, "an unset colour is white")
      local tex = solid(4, 4, E.Color.blue)
      shared.mainTexture = tex
      assert(shared.mainTexture == tex)

      local a = E.GameObject("a"):AddComponent(E.MeshRenderer)
      local b = E.GameObject("b"):AddComponent(E.MeshRenderer)
      a.sharedMaterial = shared; b.sharedMaterial = shared
      a.material.color = E.Color.green           -- a's own copy
      assert(a.material ~= shared and b.sharedMaterial == shared)
      assert(shared.color.g == 1 and shared.color.r == 1, "the shared material keeps white")
      assert(a.material.color.r == 0 and a.material.mainTexture == tex)
      assert(#a.materials == 1 and a.sharedMaterials[1] == a.material)

      a.shadowCastingMode = E.ShadowCastingMode.Off
      assert(a.shadowCastingMode == E.ShadowCastingMode.Off)
      local block = E.MaterialPropertyBlock()
      block:SetColor("_Color", E.Color(1, 1, 1, 0.25))
      assert(not a:HasPropertyBlock())
      a:SetPropertyBlock(block)
      local back = E.MaterialPropertyBlock()
      a:GetPropertyBlock(back)
      near(back:GetColor("_Color").a, 0.25, "block alpha")
    )lua");
}

// Reading mesh replaces the filter's shared mesh with a copy, so writing 2 into the copy's second
// vertex leaves the quad's at 1. Combining has to shift every index that points into a per-part
// array: triangle indices by the vertices before the part, bone indices by the bind poses before
// it.
TEST_F(RenderLuaTest, MeshFilterCopiesAndCombineMeshes) {
    Run(kSolidTextures);
    Run(kNear);
    // Each part has 4 vertices, 3 triangle indices and 1 bind pose. The offset is the vertex
    // count, 4, though the triangle uses just 3 of them: {0, 1, 2} twice becomes {0, 1, 2, 4, 5,
    // 6}. Weight 5 is the second part's first vertex, and its bone 0 becomes 1. Lua lists count
    // from 1 but submeshes from 0, so GetTriangles(1) is the second part; its first index is still
    // 4, since unmerged parts share one vertex list.
    Run(R"lua(
      local quad = E.Mesh()
      quad.vertices = {E.Vector3(0,0,0), E.Vector3(1,0,0), E.Vector3(1,1,0), E.Vector3(0,1,0)}
      quad.uv = {E.Vector2(0,0), E.Vector2(1,0), E.Vector2(1,1), E.Vector2(0,1)}
      quad.triangles = {0, 1, 2, 0, 2, 3}
      assert(quad.vertexCount == 4 and quad.subMeshCount == 1)
      near(quad.bounds.size.x, 1, "bounds")

      local mf = E.GameObject("m"):AddComponent(E.MeshFilter)
      mf.sharedMesh = quad
      local own = mf.mesh
      assert(own ~= quad and own.vertexCount == 4, "mesh gives the filter its own copy")
      own.vertices = {E.Vector3(0,0,0), E.Vector3(2,0,0), E.Vector3(2,2,0), E.Vector3(0,2,0)}
      near(quad.vertices[2].x, 1, "the shared mesh is untouched")

      -- two parts: the second's triangles are offset by the first's vertices, bone indices by its bind poses
      local boned = E.Mesh()
      boned.vertices = quad.vertices
      boned.triangles = {0, 1, 2}
      local w = E.BoneWeight(); w.boneIndex0 = 0; w.weight0 = 1
      boned.boneWeights = {w, w, w, w}
      boned.bindposes = {{1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}}
      local first, second = E.CombineInstance(), E.CombineInstance()
      first.mesh = boned; second.mesh = boned
      local out = E.Mesh()
      out:CombineMeshes({first, second}, true, false)
      assert(out.vertexCount == 8 and out.subMeshCount == 1)
      local t = out.triangles
      assert(#t == 6 and t[4] == 4 and t[6] == 6, table.concat(t, ","))
      assert(out.boneWeights[5].boneIndex0 == 1 and #out.bindposes == 2)
      local split = E.Mesh()
      split:CombineMeshes({first, second}, false, false)
      assert(split.subMeshCount == 2 and split:GetTriangles(1)[1] == 4)
    )lua");
    // A bind pose is a flat list of 16 numbers, and a shorter one raises an error that names the
    // count. The bad assignment runs as a chunk of its own, because the error would end the script
    // above.
    EXPECT_NE(ErrorOf("CS.Engine.Mesh().bindposes = {{1, 2, 3}}").find("16 numbers"), std::string::npos);
}

// Each vertex is moved by its weighted bones in world space and then brought into the renderer's
// local space. The bind poses are identity and both bones start at the origin, so mesh coordinates
// are world coordinates until a bone moves, and the root's own position shows up as x = -10 alone.
TEST_F(RenderLuaTest, BakeMeshFollowsWeightedBones) {
    Run(kSolidTextures);
    Run(kNear);
    // Vertex 3 sits at the origin with half its weight on each bone: 0.5 * 0 + 0.5 * 4 = 2. A
    // baked mesh holds the finished pose and so has no bind poses. Baking into the source mesh
    // therefore comes last: it strips what the earlier bake and the bounds check rely on. Its y of
    // 5 also shows the pose went in once; bone 1 applied twice would give 9.
    Run(R"lua(
      local root = E.GameObject("root")
      root.transform.position = E.Vector3(10, 0, 0)
      local b0 = E.GameObject("b0").transform
      local b1 = E.GameObject("b1").transform
      b0.position = E.Vector3(0, 0, 0); b1.position = E.Vector3(0, 0, 0)
      local mesh = E.Mesh()
      mesh.vertices = {E.Vector3(1, 0, 0), E.Vector3(0, 1, 0), E.Vector3(0, 0, 0)}
      mesh.triangles = {0, 1, 2}
      local w0, w1, half = E.BoneWeight(), E.BoneWeight(), E.BoneWeight()
      w0.boneIndex0 = 0; w0.weight0 = 1
      w1.boneIndex0 = 1; w1.weight0 = 1
      half.boneIndex0 = 0; half.weight0 = 0.5; half.boneIndex1 = 1; half.weight1 = 0.5
      mesh.boneWeights = {w0, w1, half}
      local id = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}
      mesh.bindposes = {id, id}
      local smr = root:AddComponent(E.SkinnedMeshRenderer)
      smr.sharedMesh = mesh
      smr.bones = {b0, b1}
      assert(#smr.bones == 2 and smr.sharedMesh == mesh)

      b1.position = E.Vector3(0, 4, 0)                  -- only bone 1 moves
      b0.rotation = E.Quaternion.Euler(0, 0, 90)        -- bone 0 turns a quarter
      local baked = E.Mesh()
      smr:BakeMesh(baked)
      local v = baked.vertices
      -- in the renderer's local space (its object sits at x = 10)
      near(v[1].x, -10, "v1 x"); near(v[1].y, 1, "v1 y")        -- (1,0) turned to (0,1)
      near(v[2].x, -10, "v2 x"); near(v[2].y, 5, "v2 y")        -- (0,1) lifted by 4
      near(v[3].y, 2, "v3 y: half of bone 1's lift")
      assert(#baked.triangles == 3 and #baked.bindposes == 0)
      near(smr.bounds.max.y, 5, "world bounds")
      smr:BakeMesh(mesh)  -- into the skinned mesh itself: the same snapshot
      assert(mesh.vertexCount == 3 and #mesh.triangles == 3 and #mesh.bindposes == 0)
      near(mesh.vertices[2].y, 5, "baked in place")
    )lua");
}

// The three textures cover 3840 pixels, less than 64 x 64 = 4096, but the 64-wide one fills a
// whole row of that square and leaves 32 rows, too few for the 48-high one, so the side doubles to
// 128. The returned rects are fractions of the atlas: 64 / 128 = 0.5.
TEST_F(RenderLuaTest, PackTexturesAndSpriteAtlas) {
    Run(kSolidTextures);
    Run(kNear);
    // GetPixel still reads the atlas after the last argument has made it unreadable to scripts'
    // isReadable check. Halving takes 100 to 50, which fits in 64. An atlas sprite's rect is in
    // pixels, unlike the packed rects, and its world height stays 48 / 100 = 0.48. In the crowded
    // case padding alone decides: 2048 / 64 allows 32 x 32 = 1024 cells, far short of 5000, and a
    // repeated sprite counts each time.
    Run(R"lua(
      local red, green, blue = solid(64, 32, E.Color.red), solid(32, 32, E.Color.green), solid(16, 48, E.Color.blue)
      local atlas = E.Texture2D(1, 1)
      local rects = atlas:PackTextures({red, green, blue}, 0, 256, true)
      assert(#rects == 3 and not atlas.isReadable)
      assert(atlas.width == 128 and atlas.height == 128, atlas.width .. "x" .. atlas.height)
      local want = {E.Color.red, E.Color.green, E.Color.blue}
      local src = {red, green, blue}
      for i, r in ipairs(rects) do
        near(r.width * atlas.width, src[i].width, "rect width " .. i)
        local c = atlas:GetPixel(math.floor(r.x * atlas.width + 1), math.floor(r.y * atlas.height + 1))
        assert(c.r == want[i].r and c.g == want[i].g and c.b == want[i].b, "colour of rect " .. i)
        for j = i + 1, #rects do
          local o = rects[j]
          local apart = r.x + r.width <= o.x or o.x + o.width <= r.x or r.y + r.height <= o.y or o.y + o.height <= r.y
          assert(apart, "rects " .. i .. " and " .. j .. " overlap")
        end
      end
      -- too big for the maximum: halved until it fits
      local small = E.Texture2D(1, 1)
      local r2 = small:PackTextures({solid(100, 100, E.Color.red)}, 0, 64)
      assert(small.width == 64); near(r2[1].width * 64, 50, "scaled width")

      local s1 = E.Sprite.Create(red, E.Rect(0, 0, 64, 32)); s1.name = "red"
      local s2 = E.Sprite.Create(blue, E.Rect(0, 0, 16, 48)); s2.name = "blue"
      local sa = E.SpriteAtlas.Create("ui", {s1, s2})
      assert(sa.spriteCount == 2 and sa.tag == "ui")
      local got = sa:GetSprite("blue")
      assert(got.texture == sa.texture and got.rect.width == 16 and got.rect.height == 48)
      local p = got.texture:GetPixel(math.floor(got.rect.x) + 2, math.floor(got.rect.y) + 2)
      assert(p.b == 1 and p.r == 0)
      assert(sa:GetSprite("none") == nil and sa:CanBindTo(s1))
      near(got.boundsSize.y, 0.48, "world size kept")

      -- 5000 sprites with padding 64 fit in no 2048 atlas, however far they are shrunk: refused, said why
      -- (it came out as a 1-pixel texture with empty sprites).
      local many = {}
      for i = 1, 5000 do many[i] = s2 end
      assert(E.SpriteAtlas.Create("crowded", many, 64, 2048) == nil)
    )lua");
}

// Sizes a script asks for stay inside what one decoded image may be; packing never promises a bigger atlas
// than a texture can hold.
TEST_F(RenderLuaTest, TextureSizeLimitsAndTextureProperties) {
    Run(kSolidTextures);
    // The rect height checked below, 1 / 2048, is about 0.00049, so the 1e-4 tolerance still tells
    // it from 0 and from 2 / 2048.
    Run(kNear);
    // Each side is first clamped to 0..8192, then the product is checked: 4096 x 4097 is one row
    // over 4096 x 4096 and gives 0 x 0, while -3 x 9000 becomes 0 x 8192, which has no pixels and
    // stays. The 4097-wide texture is one pixel too wide for a 4096 atlas, and halving rounds down
    // to 2048. Copying properties leaves the target's shader alone, and a texture name set to nil
    // is still listed.
    Run(R"lua(
      for _, c in ipairs({{8192, 1, 8192, 1}, {8192, 8192, 0, 0}, {4096, 4097, 0, 0}, {-3, 9000, 0, 8192}}) do
        local t = E.Texture2D(c[1], c[2])
        assert(t.width == c[3] and t.height == c[4], c[1] .. "x" .. c[2] .. " gave " .. t.width .. "x" .. t.height)
        t:Reinitialize(c[1], c[2])
        assert(t.width == c[3] and t.height == c[4], "Reinitialize " .. c[1] .. "x" .. c[2])
      end
      local wide = E.Texture2D(4097, 2)
      for x = 0, 4096 do wide:SetPixel(x, 0, E.Color.green) end
      local atlas = E.Texture2D(1, 1)
      local rects = atlas:PackTextures({wide}, 0, 8192)
      -- 8192 would be over the pixel limit: the most is 4096, so the texture is halved to 2048 x 1
      assert(atlas.width == 2048 and atlas.height == 2048, atlas.width .. "x" .. atlas.height)
      near(rects[1].width, 1, "rect width"); near(rects[1].height, 1 / 2048, "rect height")
      assert(atlas:GetPixel(100, 0) == E.Color.green)

      atlas:Apply(false, true)
      assert(not atlas.isReadable)
      -- nothing to pack (an atlas of no sprites, a character whose parts have no textures)
      assert(#atlas:PackTextures({}, 0) == 0 and atlas.width == 1)
      assert(E.SpriteAtlas.Create("empty", {}).spriteCount == 0)

      local m = E.Material(E.Shader.Find("Sprites/Default"))
      m:SetFloat("_Cutoff", 0.5); m:SetColor("_Color", E.Color.red); m:SetVector("_Offset", E.Vector4(1, 2, 3, 4))
      m:SetTexture("_MainTex", wide); m:SetTexture("_MaskTex", nil)
      local names = m:GetTexturePropertyNames()
      assert(table.concat(names, ",") == "_MainTex,_MaskTex", table.concat(names, ","))
      local other = E.Material(E.Shader.Find("UI/Default"))
      other:CopyPropertiesFromMaterial(m)
      assert(other.shader.name == "UI/Default" and other.mainTexture == wide and other:GetFloat("_Cutoff") == 0.5)
      local v = other:GetVector("_Offset")
      assert(v.x == 1 and v.w == 4 and other.color == E.Color.red)
    )lua");
}

}  // namespace
