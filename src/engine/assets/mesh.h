#pragma once
// A mesh: vertices, UVs, colours, triangles per sub-mesh, bone weights and bind poses.
#include <array>
#include <string>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/object.h"

namespace engine {

class ByteReader;
class ByteWriter;

struct BoneWeight {
    std::array<int, 4> boneIndex{};
    std::array<float, 4> weight{};
};

struct MeshData {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;                  // empty or one per vertex
    std::vector<Color> colors;                // empty or one per vertex
    std::vector<std::vector<int>> subMeshes;  // triangle index lists, each a multiple of 3
    std::vector<BoneWeight> boneWeights;      // empty or one per vertex
    std::vector<Matrix4x4f> bindposes;

    void Encode(ByteWriter& w) const;
    bool Decode(ByteReader& r, std::string& error);
    // Every index inside the vertices, per-vertex lists of the right length, bone indices inside bindposes.
    bool Validate(std::string& error) const;
};

class Mesh : public Object {
  public:
    Mesh() = default;
    explicit Mesh(MeshData data) : data_(std::move(data)) {}

    const std::vector<Vector3>& vertices() const { return data_.vertices; }
    void SetVertices(std::vector<Vector3> v) { data_.vertices = std::move(v); }
    const std::vector<Vector2>& uv() const { return data_.uv; }
    void SetUV(std::vector<Vector2> uv) { data_.uv = std::move(uv); }
    const std::vector<Color>& colors() const { return data_.colors; }
    void SetColors(std::vector<Color> c) { data_.colors = std::move(c); }
    int vertexCount() const { return static_cast<int>(data_.vertices.size()); }
    int subMeshCount() const { return static_cast<int>(data_.subMeshes.size()); }
    void SetSubMeshCount(int n);
    // All sub-meshes' triangles in order.
    std::vector<int> triangles() const;
    void SetTriangles(std::vector<int> tris) { data_.subMeshes = {std::move(tris)}; }
    std::vector<int> GetTriangles(int subMesh) const;
    void SetTriangles(std::vector<int> tris, int subMesh);
    const std::vector<BoneWeight>& boneWeights() const { return data_.boneWeights; }
    void SetBoneWeights(std::vector<BoneWeight> w) { data_.boneWeights = std::move(w); }
    const std::vector<Matrix4x4f>& bindposes() const { return data_.bindposes; }
    void SetBindposes(std::vector<Matrix4x4f> b) { data_.bindposes = std::move(b); }
    void Clear() { data_ = MeshData{}; }
    const MeshData& data() const { return data_; }
    // The box around the vertices (empty at the origin without vertices).
    Bounds bounds() const;
    // A copy with its own instance id.
    static Ref<Mesh> CreateCopy(const Mesh& source);

    // One part of CombineMeshes: a mesh, which of its sub-meshes (-1: all), and its placement.
    struct CombineInstance {
        Ref<Mesh> mesh;
        int subMeshIndex = -1;
        Matrix4x4f transform = matrix::Identity();
    };
    // Replaces this mesh with the parts one after another: vertices, UVs, colours, bone weights and bind
    // poses appended (bone indices offset by the bind poses before them), triangles into one sub-mesh when
    // merging, else one sub-mesh per part's sub-mesh. Parts without a mesh are skipped.
    void CombineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes = true,
                       bool useMatrices = true);

  private:
    MeshData data_;
};

}  // namespace engine
