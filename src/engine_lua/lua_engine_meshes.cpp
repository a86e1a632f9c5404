// Meshes, materials, shaders and sprite atlases, as the scripts use them (textures: lua_engine_textures.cpp).
#include "binding/binding.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_atlas.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {

using namespace engine;
using Rows = std::vector<std::vector<float>>;
using P = std::vector<std::string>;

// Each matrix becomes one inner list of 16 floats in its own storage order, the shape `bindposes`
// has for scripts; FromRows is the way back. A mesh with no bind poses gives an empty outer list.
// The rows are copies, so a script that edits one number in the list it read must assign the whole
// list again for the mesh to change.
Rows ToRows(const std::vector<Matrix4x4f>& ms) {
    Rows out;
    // The iterator pair goes to the vector's range constructor, so each row is built in place from
    // the matrix elements without reordering them.
    for (const auto& m : ms) out.emplace_back(m.begin(), m.end());
    return out;
}

// Builds the complete list before returning it, so the `bindposes` setter calls SetBindposes with
// a fully checked list or not at all. With rows of 16, 16 and 12 numbers, the first two are
// converted, the third throws, and the mesh keeps the bind poses it had. An empty list is accepted
// and gives no matrices.
std::vector<Matrix4x4f> FromRows(const Rows& rows) {
    std::vector<Matrix4x4f> out;
    for (const auto& r : rows) {
        // This has to come before the copy, because std::copy takes its length from the row and
        // not from the matrix: a row of 20 would write four floats past the end, and a row of 12
        // would fill the matrix partly.
        if (r.size() != 16) throw binding::ArgumentError("a bind pose is 16 numbers (column-major)");
        Matrix4x4f m;
        std::copy(r.begin(), r.end(), m.begin());
        out.push_back(m);
    }
    return out;
}

// Binds the two plain value types that the mesh's lists are made of, then Mesh itself. List
// properties cross the boundary whole, through a getter and a setter of Mesh, so no binding here
// changes a single vertex or index in place. The text given to Note is the script reference for
// the member named by its first argument, and P lists the parameter names in call order; both need
// changing by hand when a lambda's signature or behaviour changes.
void RegisterMesh(binding::Registry& r) {
    // The C++ struct keeps indices and weights in two arrays, which scripts see as eight separate
    // properties. A pointer to member cannot name one array element, so each property has its own
    // pair of lambdas with a fixed subscript; when editing, keep the digit in the name, the getter
    // and the setter the same. The setters store the number as given and do not touch the other
    // weights, so any scaling of their sum happens when the weights are used, not here.
    r.Value<BoneWeight>("Engine.BoneWeight")
        .Constructor<>()
        .Property(
            "boneIndex0", [](const BoneWeight& w) { return w.boneIndex[0]; },
            [](BoneWeight& w, int v) { w.boneIndex[0] = v; })
        .Property(
            "boneIndex1", [](const BoneWeight& w) { return w.boneIndex[1]; },
            [](BoneWeight& w, int v) { w.boneIndex[1] = v; })
        .Property(
            "boneIndex2", [](const BoneWeight& w) { return w.boneIndex[2]; },
            [](BoneWeight& w, int v) { w.boneIndex[2] = v; })
        .Property(
            "boneIndex3", [](const BoneWeight& w) { return w.boneIndex[3]; },
            [](BoneWeight& w, int v) { w.boneIndex[3] = v; })
        .Property(
            "weight0", [](const BoneWeight& w) { return w.weight[0]; },
            [](BoneWeight& w, float v) { w.weight[0] = v; })
        .Property(
            "weight1", [](const BoneWeight& w) { return w.weight[1]; },
            [](BoneWeight& w, float v) { w.weight[1] = v; })
        .Property(
            "weight2", [](const BoneWeight& w) { return w.weight[2]; },
            [](BoneWeight& w, float v) { w.weight[2] = v; })
        .Property(
            "weight3", [](const BoneWeight& w) { return w.weight[3]; },
            [](BoneWeight& w, float v) { w.weight[3] = v; })
        .Summary("Up to four bones moving one vertex: bone indices into the bind poses and their weights.")
        .Note("new",
              "A weight with all four bones at index 0 and weight 0 (the vertex follows its renderer).")
        .Note("boneIndex0", "The first bone, an index into the mesh's bind poses and the renderer's bones.")
        .Note("boneIndex1", "The second bone's index.")
        .Note("boneIndex2", "The third bone's index.")
        .Note("boneIndex3", "The fourth bone's index.")
        .Note("weight0",
              "How much the first bone moves the vertex; weights summing under 1 leave the rest to the "
              "renderer's own object, over 1 are scaled down to 1.")
        .Note("weight1", "The second bone's weight.")
        .Note("weight2", "The third bone's weight.")
        .Note("weight3", "The fourth bone's weight (a weight of 0 ignores its bone).");

    // `mesh` and `subMeshIndex` are ordinary data members and are bound by member pointer.
    // `transform` needs lambdas, because the matrix crosses to scripts as one flat list of 16
    // numbers, unlike `bindposes`, which is a list of such lists.
    r.Value<Mesh::CombineInstance>("Engine.CombineInstance")
        .Constructor<>()
        .Field("mesh", &Mesh::CombineInstance::mesh)
        .Field("subMeshIndex", &Mesh::CombineInstance::subMeshIndex)
        .Property(
            "transform",
            [](const Mesh::CombineInstance& c) {
                // Hands out a copy of the matrix, so changing one number in the returned list
                // leaves the part as it was until the list is assigned back to `transform`.
                return std::vector<float>(c.transform.begin(), c.transform.end());
            },
            [](Mesh::CombineInstance& c, const std::vector<float>& m) {
                // The destination has a fixed size while the list's length is up to the script, so
                // the count is checked before anything is written. Throwing at this point also
                // means that a list of the wrong length leaves the earlier matrix intact, not half
                // overwritten.
                if (m.size() != 16) throw binding::ArgumentError("a matrix is 16 numbers (column-major)");
                std::copy(m.begin(), m.end(), c.transform.begin());
            })
        .Summary("One part of Mesh:CombineMeshes: a mesh, which of its sub-meshes, and its placement.")
        .Note("new", "A part with no mesh (skipped when combined), all sub-meshes and the identity matrix.")
        .Note("mesh", "The mesh to append; nil skips the part.")
        .Note("subMeshIndex", "The only sub-mesh whose triangles are taken; -1 (the default) takes them all.")
        .Note("transform",
              "The matrix the part's vertices are moved by when matrices are used: 16 numbers, column-major "
              "(the identity by default); setting any other count raises an error.");

    // Setting `triangles` passes just the list, while the SetTriangles method also passes a
    // sub-mesh index; the lambdas choose between these two calls. `vertexCount` and `bounds` are
    // bound without a setter, since both are derived from the vertices. The Recalculate methods
    // and MarkDynamic have empty bodies, so scripts written to call them still run and have no
    // effect on the mesh. Clear accepts an optional flag and drops it, so calls with and without
    // an argument do the same.
    r.Class<Mesh>("Engine.Mesh")
        .Base<Object>()
        .Summary(
            "Vertices, UVs, colours, triangles per sub-mesh, bone weights and bind poses (16 numbers each).")
        .Factory([] { return std::make_shared<Mesh>(); })
        .Property("vertices", &Mesh::vertices, &Mesh::SetVertices)
        .Property("uv", &Mesh::uv, &Mesh::SetUV)
        .Property("colors", &Mesh::colors, &Mesh::SetColors)
        .Property("triangles", &Mesh::triangles,
                  [](Mesh& m, std::vector<int> t) { m.SetTriangles(std::move(t)); })
        .Property("vertexCount", &Mesh::vertexCount)
        .Property("subMeshCount", &Mesh::subMeshCount, &Mesh::SetSubMeshCount)
        .Property("boneWeights", &Mesh::boneWeights, &Mesh::SetBoneWeights)
        .Property(
            "bindposes", [](const Mesh& m) { return ToRows(m.bindposes()); },
            [](Mesh& m, const Rows& rows) { m.SetBindposes(FromRows(rows)); })
        .Property("bounds", &Mesh::bounds)
        .Method("GetTriangles", &Mesh::GetTriangles)
        .Method("SetTriangles",
                [](Mesh& m, std::vector<int> t, int sub) { m.SetTriangles(std::move(t), sub); })
        .Method("SetVertices", [](Mesh& m, std::vector<Vector3> v) { m.SetVertices(std::move(v)); })
        .Method("SetUVs",
                [](Mesh& m, int channel, std::vector<Vector2> uv) {
                    // The list for another channel is converted and then dropped without an error:
                    // SetUVs(1, list) leaves `uv` exactly as it was.
                    if (channel == 0) m.SetUV(std::move(uv));
                })
        .Method("Clear", [](Mesh& m, std::optional<bool>) { m.Clear(); })
        .Method("RecalculateBounds", [](Mesh&) {})   // bounds follow the vertices
        .Method("RecalculateNormals", [](Mesh&) {})  // the drawing path is unlit
        .Method("MarkDynamic", [](Mesh&) {})
        .Method("CombineMeshes",
                [](Mesh& m, const std::vector<Mesh::CombineInstance>& parts, std::optional<bool> merge,
                   std::optional<bool> useMatrices) {
                    // An omitted flag counts as true, so CombineMeshes({a, b}) merges the
                    // triangles and applies the transforms. With two quads of 4 vertices and 6
                    // indices each, that gives 8 vertices and one sub-mesh of 12 indices. Passing
                    // false for merging keeps two sub-meshes of 6, where the second part's index 0
                    // has become 4. An explicit false is kept, as value_or replaces nothing but a
                    // missing value.
                    m.CombineMeshes(parts, merge.value_or(true), useMatrices.value_or(true));
                })
        .Note("new", "A new empty mesh.")
        .Note(
            "vertices",
            "The vertex positions in the mesh's own space; setting replaces them and leaves the other lists "
            "as they are.")
        .Note("uv",
              "One texture coordinate per vertex (0..1 across the texture, v = 0 at its bottom row); a list "
              "of another length draws every vertex with the coordinate (0, 0).")
        .Note("colors",
              "One colour per vertex, multiplied with the material's tint; a list of another length is "
              "ignored when drawing.")
        .Note("triangles",
              "Vertex indices (from 0), three per triangle, of every sub-mesh one after another; setting "
              "replaces all sub-meshes with one. A sub-mesh with an index outside the vertices, or a count "
              "not a multiple of 3, is not drawn.")
        .Note("vertexCount", "The number of vertices.")
        .Note("subMeshCount",
              "How many triangle lists the mesh has (sub-mesh s draws with material s); setting adds empty "
              "lists or drops the last ones, values outside 0..4096 are ignored.")
        .Note("boneWeights",
              "One Engine.BoneWeight per vertex for skinning; a list of another length leaves the mesh "
              "unskinned.")
        .Note("bindposes",
              "One matrix per bone, 16 numbers each, column-major: the inverse of the bone's placement when "
              "the mesh was bound; any other count raises an error.")
        .Note("bounds",
              "The box around the vertices in the mesh's own space (empty at the origin when none).")
        .Note("GetTriangles",
              "A copy of one sub-mesh's vertex indices; empty for an index outside 0..subMeshCount - 1.",
              P{"submesh"})
        .Note("SetTriangles",
              "Replaces one sub-mesh's vertex indices, adding empty sub-meshes up to it when needed; ignored "
              "for an index outside 0..4096.",
              P{"triangles", "submesh"})
        .Note("SetVertices", "Same as setting vertices.", P{"inVertices"})
        .Note("SetUVs", "Sets uv when channel is 0; other channels are ignored (only one is drawn).",
              P{"channel", "uvs"})
        .Note("Clear", "Empties every list and sub-mesh; keepVertexLayout is accepted and ignored.",
              P{"keepVertexLayout"})
        .Note("RecalculateBounds", "Does nothing: bounds always follow the vertices.")
        .Note("RecalculateNormals", "Does nothing: meshes are drawn unlit and keep no normals.")
        .Note("MarkDynamic", "Does nothing: every mesh is uploaded as it is drawn.")
        .Note("CombineMeshes",
              "Replaces this mesh with the parts one after another: vertices (moved by each part's transform "
              "when useMatrices, default true), UVs, colours, bone weights and bind poses appended, bone "
              "indices shifted past earlier parts' bind poses; all triangles into one sub-mesh when "
              "mergeSubMeshes (default true), else one sub-mesh per part's sub-mesh.",
              P{"combine", "mergeSubMeshes", "useMatrices"})
        .Example(R"(local E = CS.Engine
local quad = E.Mesh()
quad.vertices = {E.Vector3(0, 0, 0), E.Vector3(1, 0, 0), E.Vector3(1, 1, 0), E.Vector3(0, 1, 0)}
quad.uv = {E.Vector2(0, 0), E.Vector2(1, 0), E.Vector2(1, 1), E.Vector2(0, 1)}
quad.triangles = {0, 1, 2, 0, 2, 3}
assert(quad.vertexCount == 4 and quad.subMeshCount == 1 and quad.bounds.size.x == 1)
local a, b = E.CombineInstance(), E.CombineInstance()
a.mesh, b.mesh = quad, quad
local both = E.Mesh()
both:CombineMeshes({a, b}, false, false)
assert(both.vertexCount == 8 and both.subMeshCount == 2)
assert(both:GetTriangles(1)[1] == 4) -- the second part's indices follow the first part's vertices
)");
}

// One shader object per name in each Lua environment, so that scripts can compare the shaders Find and
// materials give them. `anyName`: a name Find does not know still gets a shader (a material's).
const char kShaderCache = 0;
// Looks in the cache table first, then asks Shader::Find, and as a last resort, when `anyName` is
// set, makes a shader that carries just the name and alpha blending. What it finds or makes is
// stored under the name before it is returned. Shader.Find passes false for `anyName` and the
// `shader` property of a material passes true, and both share one table, so their results compare
// equal for the same name. The Lua stack is left at the height it had on entry.
Ref<Shader> ShaderNamed(lua_State* L, const std::string& name, bool anyName) {
    // The address of kShaderCache is the registry key, and its value is never read; an address is
    // unique within the process, so it cannot clash with another key. The registry belongs to the
    // Lua state and is shared by its coroutines, which therefore see the same table. On the first
    // call the lookup pushes nil, which is popped before the new table takes its place.
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kShaderCache) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_rawsetp pops the value it stores, so it is given a second reference. The first stays
        // on top of the stack, where both paths expect the cache table.
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kShaderCache);
    }
    lua_getfield(L, -1, name.c_str());  // [+2] cache, shader or nil
    // An absent name leaves nil on the stack, and an empty Ref is then treated as a miss below.
    // The value is read before the pop, which leaves the cache table on top again.
    Ref<Shader> s = binding::Convert<Ref<Shader>>::Get(L, -1);
    lua_pop(L, 1);
    // Scripts can destroy a shader like other engine objects, while the table still refers to it.
    // Without the second test, a destroyed shader would be given out under its name for as long as
    // the Lua state lives; with it, the entry is looked up afresh and overwritten.
    if (!s || s->IsDestroyed()) {
        s = Shader::Find(name);
        // Reached by a material whose shader name Shader::Find does not know. The stand-alone
        // shader lets a script read the name back or pass the shader to another material, where
        // nil would lose the name.
        if (!s && anyName) s = Ref<Shader>(std::make_shared<Shader>(name, Shader::Blend::Alpha));
        // A failed lookup is not stored, so the same unknown name goes through Shader::Find again
        // on the next call.
        if (s) {
            binding::Convert<Ref<Shader>>::Push(L, s);
            // The shader is on top of the stack and the cache table just below it, hence -2.
            // lua_setfield pops the shader, so the table is on top again for the final pop.
            lua_setfield(L, -2, name.c_str());
        }
    }
    // Removes the cache table, which both the hit and the miss path leave behind. The function
    // runs inside bound calls, so a leftover value would sit on the stack those calls use for
    // their arguments and results.
    lua_pop(L, 1);
    return s;
}

void RegisterMaterials(binding::Registry& r) {
    // No factory is registered, so scripts cannot construct a shader directly; they get one from
    // Find or from a material. The lua_State parameter of the Find lambda is not a script
    // argument, which is why P names `name` alone.
    r.Class<Shader>("Engine.Shader")
        .Base<Object>()
        .Summary("How a material draws; Find knows the built-in names and answers nil for others.")
        .Static("Find", [](lua_State* L, const std::string& name) { return ShaderNamed(L, name, false); })
        .Property("isSupported", &Shader::isSupported)
        .Note(
            "Find",
            "A shader by exact name, e.g. \"Sprites/Default\", \"UI/Default\", \"Unlit/Texture\"; nil for a "
            "name the drawing path does not know. The same name gives the same object.",
            P{"name"})
        .Note("isSupported", "Always true: every known shader draws here.");

    // A material stores the name of its shader, not a shader object, so each read of `shader`
    // resolves the name through the cache. Two materials with the same shader name therefore give
    // the same object, which lets scripts compare them with ==.
    auto shaderOf = [](const Material& m, lua_State* L) { return ShaderNamed(L, m.shaderName(), true); };
    // There are two constructors, told apart by the argument: a shader gives a material of that
    // shader name, and a material gives a copy. Most members go straight to the C++ methods.
    // Lambdas appear where a type has to be converted, as with shaders and vectors, or where the
    // engine has no single call for the job.
    r.Class<Material>("Engine.Material")
        .Base<Object>()
        .Factory([](const Ref<Shader>& s) {
            // The pointer is dereferenced on the next line, so nil has to be turned into a script
            // error first. This is what a script meets when it passes on the nil from a failed
            // Shader.Find.
            if (!s) throw binding::ArgumentError("Material: the shader is null");
            return std::make_shared<Material>(s->name());
        })
        .Factory([](const Ref<Material>& source) {
            if (!source) throw binding::ArgumentError("Material: the source material is null");
            // The copy is independent of its source: in the example below, setting the copy's
            // colour to red leaves the source white, while both still refer to the same texture
            // object.
            return Material::CreateCopy(*source).shared();
        })
        .Property("shader", shaderOf,
                  [](Material& m, const Ref<Shader>& s) {
                      // Just the name is taken from the shader, so the material does not keep the
                      // object itself. The properties already set stay in place when the shader
                      // changes.
                      if (s) m.SetShaderName(s->name());
                  })
        .Property("mainTexture", &Material::mainTexture, &Material::SetMainTexture)
        .Property("color", &Material::color, &Material::SetMainColor)
        .Property("renderQueue", &Material::renderQueue, &Material::SetRenderQueue)
        .Method("HasProperty", &Material::HasProperty)
        .Method("GetFloat", &Material::GetFloat)
        .Method("SetFloat", &Material::SetFloat)
        .Method("GetColor", &Material::GetColor)
        .Method("SetColor", &Material::SetColor)
        .Method("GetVector",
                [](const Material& m, const std::string& n) {
                    // The engine returns four numbers by index, and scripts get them as a Vector4
                    // in the order x, y, z, w; SetVector below packs them in the same order. The
                    // two must agree, or a value would not survive being set and read back.
                    auto v = m.GetVector(n);
                    return Vector4(v[0], v[1], v[2], v[3]);
                })
        .Method("SetVector",
                [](Material& m, const std::string& n, Vector4 v) {
                    m.SetVector(n, {v.x, v.y, v.z, v.w});
                })
        .Method("GetTexture", &Material::GetTexture)
        .Method("SetTexture", &Material::SetTexture)
        .Method("GetTexturePropertyNames",
                [](const Material& m) {
                    std::vector<std::string> out;
                    // The filter goes by the kind of the property, not by whether a texture is
                    // present, so a texture property that was set to nil is still listed. In the
                    // example, `_Cutoff` is a float and is left out, which leaves `_MainTex`
                    // alone.
                    for (const auto& [name, p] : m.data().properties)
                        if (p.kind == MaterialProperty::Kind::Texture) out.push_back(name);
                    return out;
                })
        .Method("CopyPropertiesFromMaterial",
                [](Material& m, const Ref<Material>& src) {
                    if (!src) return;
                    // The name is taken before any property is written and put back after the
                    // loop, so this material ends with its own shader whatever the setters do in
                    // between.
                    std::string shader = m.shaderName();
                    for (const auto& name : src->GetPropertyNames()) {
                        // at() throws for a missing key, so this relies on GetPropertyNames
                        // listing names that are present in the same material's data.
                        const auto& p = src->data().properties.at(name);
                        using K = MaterialProperty::Kind;
                        // Each kind goes through its own setter, so a property of the same name
                        // but another kind is replaced. If the source has `_Cutoff` 0.5 and this
                        // material has `_Cutoff` 0.2 and a `_Color`, the result is 0.5 with the
                        // colour untouched. The last branch takes whatever is left to be a
                        // texture, so a new MaterialProperty kind needs a branch of its own before
                        // it.
                        if (p.kind == K::Float)
                            m.SetFloat(name, p.number);
                        else if (p.kind == K::Color)
                            m.SetColor(name, src->GetColor(name));
                        else if (p.kind == K::Vector)
                            m.SetVector(name, p.vector);
                        else
                            m.SetTexture(name, src->GetTexture(name));
                    }
                    m.SetShaderName(shader);
                })
        .Summary(
            "A shader name, a render queue and named float, colour, vector and texture properties; the "
            "drawing path reads \"_MainTex\" and \"_Color\".")
        .Note("new",
              "A material with no properties drawing with the given shader, or a copy of a material (its "
              "shader, properties and textures); nil raises an error.",
              P{"source"})
        .Note("shader",
              "The shader named by the material (one that Find does not know is still given back, by name); "
              "setting nil is ignored.")
        .Note("mainTexture", "The \"_MainTex\" texture the drawing path draws; nil when unset.")
        .Note("color", "The \"_Color\" tint the drawing path multiplies in; white when unset.")
        .Note("renderQueue",
              "Kept as state (-1: the shader's own); drawing order comes from sorting layers and orders.")
        .Note("HasProperty", "Whether a property of that name was set or came with the material.", P{"name"})
        .Note("GetFloat", "A float property; 0 when missing or of another kind.", P{"name"})
        .Note("SetFloat", "Sets a float property (any earlier value of that name is replaced).",
              P{"name", "value"})
        .Note("GetColor", "A colour property; clear black (0, 0, 0, 0) when missing or of another kind.",
              P{"name"})
        .Note("SetColor", "Sets a colour property.", P{"name", "value"})
        .Note(
            "GetVector",
            "A vector property, or a colour property as (r, g, b, a); zero when missing or of another kind.",
            P{"name"})
        .Note("SetVector", "Sets a vector property.", P{"name", "value"})
        .Note("GetTexture", "A texture property; nil when missing or not yet loaded.", P{"name"})
        .Note("SetTexture", "Sets a texture property; nil keeps the property with no texture.",
              P{"name", "value"})
        .Note("GetTexturePropertyNames", "The names of the texture properties, in name order.")
        .Note("CopyPropertiesFromMaterial",
              "Copies every property of mat into this material, keeping this one's shader and the properties "
              "mat lacks; nil does nothing.",
              P{"mat"})
        .Example(R"(local E = CS.Engine
local m = E.Material(E.Shader.Find("Sprites/Default"))
assert(m.shader.name == "Sprites/Default" and m.color == E.Color.white)
m:SetFloat("_Cutoff", 0.5)
m.mainTexture = E.Texture2D(4, 4)
assert(m:GetFloat("_Cutoff") == 0.5 and m:GetFloat("_Missing") == 0)
local names = m:GetTexturePropertyNames()
assert(#names == 1 and names[1] == "_MainTex")
local copy = E.Material(m)
copy.color = E.Color.red
assert(copy.mainTexture == m.mainTexture and m.color == E.Color.white)
)");
}

void RegisterAtlases(binding::Registry& r) {
    // An atlas has no constructor for scripts and no setters: Create fixes its sprites, name and
    // texture, and the other members read them. Changing the set of sprites means creating another
    // atlas.
    r.Class<SpriteAtlas>("Engine.SpriteAtlas")
        .Base<Object>()
        .Summary("Sprites packed into one texture, found by name.")
        .Static("Create",
                [](const std::string& name, const std::vector<Ref<Sprite>>& sprites,
                   std::optional<int> padding, std::optional<int> maxSize) {
                    // The defaults apply to missing arguments alone: Create(name, sprites) packs
                    // with padding 2 and a limit of 2048, while a padding of 0 is passed on as 0
                    // and puts the sprites edge to edge. The same two defaults are written out in
                    // the note for Create and have to change together with these.
                    return SpriteAtlas::Create(name, sprites, padding.value_or(2), maxSize.value_or(2048));
                })
        .Property("spriteCount", &SpriteAtlas::spriteCount)
        .Property("tag", &SpriteAtlas::tag)
        .Property("texture", &SpriteAtlas::texture)
        .Method("GetSprite", [](const SpriteAtlas& a, const std::string& n) { return a.GetSprite(n); })
        .Method("GetSprites", &SpriteAtlas::GetSprites)
        .Method("CanBindTo", &SpriteAtlas::CanBindTo)
        .Note("Create",
              "Packs the sprites' pixels into one new texture (padding pixels apart, default 2; at most "
              "maxSize pixels on a side, default 2048, never over 4096; shrunk by halves when they do not "
              "fit) and makes on it "
              "a sprite of the same name, pivot and world size for each; nil entries and sprites without a "
              "texture are left out.",
              P{"name", "sprites", "padding", "maxSize"})
        .Note("spriteCount", "How many sprites the atlas holds.")
        .Note("tag", "The atlas's name, as given to Create.")
        .Note("texture", "The packed texture all its sprites draw from.")
        .Note("GetSprite",
              "The atlas's sprite of that name (the same object each time); nil when it has none.", P{"name"})
        .Note("GetSprites", "All its sprites, in the order they were given to Create.")
        .Note("CanBindTo", "Whether the sprite, or one of the same name, is in the atlas; false for nil.",
              P{"sprite"});
}

}  // namespace

// The entry point for this group of bindings, and the one function here visible outside the
// unnamed namespace. It also registers the textures, whose objects materials and atlases hand to
// scripts, so a caller gets the whole group with one call.
void RegisterMeshes(binding::Registry& r) {
    RegisterMesh(r);
    RegisterMaterials(r);
    RegisterAtlases(r);
    RegisterTextures(r);
}

}  // namespace mrv::lua_engine
