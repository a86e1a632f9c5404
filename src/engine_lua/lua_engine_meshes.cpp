// Meshes, materials, shaders, sprite atlases and texture packing, as the scripts use them.
#include "binding/binding.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_packer.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {

using namespace engine;
using Rows = std::vector<std::vector<float>>;

Rows ToRows(const std::vector<Matrix4x4f>& ms) {
    Rows out;
    for (const auto& m : ms) out.emplace_back(m.begin(), m.end());
    return out;
}

std::vector<Matrix4x4f> FromRows(const Rows& rows) {
    std::vector<Matrix4x4f> out;
    for (const auto& r : rows) {
        if (r.size() != 16) throw binding::ArgumentError("a bind pose is 16 numbers (column-major)");
        Matrix4x4f m;
        std::copy(r.begin(), r.end(), m.begin());
        out.push_back(m);
    }
    return out;
}

void RegisterMesh(binding::Registry& r) {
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
            [](BoneWeight& w, float v) { w.weight[3] = v; });

    r.Value<Mesh::CombineInstance>("Engine.CombineInstance")
        .Constructor<>()
        .Field("mesh", &Mesh::CombineInstance::mesh)
        .Field("subMeshIndex", &Mesh::CombineInstance::subMeshIndex)
        .Property(
            "transform",
            [](const Mesh::CombineInstance& c) {
                return std::vector<float>(c.transform.begin(), c.transform.end());
            },
            [](Mesh::CombineInstance& c, const std::vector<float>& m) {
                if (m.size() != 16) throw binding::ArgumentError("a matrix is 16 numbers (column-major)");
                std::copy(m.begin(), m.end(), c.transform.begin());
            });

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
                    if (channel == 0) m.SetUV(std::move(uv));
                })
        .Method("Clear", [](Mesh& m, std::optional<bool>) { m.Clear(); })
        .Method("RecalculateBounds", [](Mesh&) {})   // bounds follow the vertices
        .Method("RecalculateNormals", [](Mesh&) {})  // the drawing path is unlit
        .Method("MarkDynamic", [](Mesh&) {})
        .Method("CombineMeshes", [](Mesh& m, const std::vector<Mesh::CombineInstance>& parts,
                                    std::optional<bool> merge, std::optional<bool> useMatrices) {
            m.CombineMeshes(parts, merge.value_or(true), useMatrices.value_or(true));
        });
}

void RegisterMaterials(binding::Registry& r) {
    r.Class<Shader>("Engine.Shader")
        .Base<Object>()
        .Summary("How a material draws; Find knows the built-in names and answers nil for others.")
        .Static("Find", [](const std::string& name) { return Shader::Find(name); })
        .Property("isSupported", &Shader::isSupported);

    auto shaderOf = [](const Material& m) {
        auto s = Shader::Find(m.shaderName());
        return s ? s : Ref<Shader>(std::make_shared<Shader>(m.shaderName(), Shader::Blend::Alpha));
    };
    r.Class<Material>("Engine.Material")
        .Base<Object>()
        .Factory([](const Ref<Shader>& s) {
            if (!s) throw binding::ArgumentError("Material: the shader is null");
            return std::make_shared<Material>(s->name());
        })
        .Factory([](const Ref<Material>& source) {
            if (!source) throw binding::ArgumentError("Material: the source material is null");
            return Material::CreateCopy(*source).shared();
        })
        .Property("shader", shaderOf,
                  [](Material& m, const Ref<Shader>& s) {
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
                    auto v = m.GetVector(n);
                    return Vector4(v[0], v[1], v[2], v[3]);
                })
        .Method("SetVector",
                [](Material& m, const std::string& n, Vector4 v) {
                    m.SetVector(n, {v.x, v.y, v.z, v.w});
                })
        .Method("GetTexture", &Material::GetTexture)
        .Method("SetTexture", &Material::SetTexture)
        .Method("GetTexturePropertyNames", &Material::GetPropertyNames)
        .Method("CopyPropertiesFromMaterial", [](Material& m, const Ref<Material>& src) {
            if (!src) return;
            std::string shader = m.shaderName();
            auto copy = Material::CreateCopy(*src);
            for (const auto& name : src->GetPropertyNames()) {
                const auto& p = src->data().properties.at(name);
                using K = MaterialProperty::Kind;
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
        });
}

void RegisterAtlases(binding::Registry& r) {
    r.Class<SpriteAtlas>("Engine.SpriteAtlas")
        .Base<Object>()
        .Summary("Sprites packed into one texture, found by name.")
        .Static("Create",
                [](const std::string& name, const std::vector<Ref<Sprite>>& sprites,
                   std::optional<int> padding, std::optional<int> maxSize) {
                    return SpriteAtlas::Create(name, sprites, padding.value_or(2), maxSize.value_or(2048));
                })
        .Property("spriteCount", &SpriteAtlas::spriteCount)
        .Property("tag", &SpriteAtlas::tag)
        .Property("texture", &SpriteAtlas::texture)
        .Method("GetSprite", [](const SpriteAtlas& a, const std::string& n) { return a.GetSprite(n); })
        .Method("GetSprites", &SpriteAtlas::GetSprites)
        .Method("CanBindTo", &SpriteAtlas::CanBindTo);

    // Texture2D members that belong to packing and readability.
    r.Class<Texture2D>("Engine.Texture2D")
        .Property("isReadable", &Texture2D::isReadable)
        .Method("Reinitialize", &Texture2D::Reinitialize)
        .Method("Apply",
                [](Texture2D& t, bool, bool makeNoLongerReadable) {
                    t.Apply();
                    if (makeNoLongerReadable) t.MarkNoLongerReadable();
                })
        .Method("PackTextures", [](Texture2D& atlas, const std::vector<Ref<Texture2D>>& textures, int padding,
                                   std::optional<int> maxSize, std::optional<bool> noLongerReadable) {
            return PackTextures(atlas, textures, padding, maxSize.value_or(2048),
                                noLongerReadable.value_or(false));
        });
}

}  // namespace

void RegisterMeshes(binding::Registry& r) {
    RegisterMesh(r);
    RegisterMaterials(r);
    RegisterAtlases(r);
}

}  // namespace mrv::lua_engine
