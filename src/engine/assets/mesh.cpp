/*
 * Stores, checks, serialises and merges triangle meshes. The data is a vertex list, optional lists
 * parallel to it, and sub-meshes that are lists of indices into the vertices; bone weights index
 * the bind poses in the same way. Decode reads the lists in the order Encode writes them and then
 * runs Validate. CombineMeshes appends several meshes and has to shift both sorts of index to keep
 * them pointing at the right entries.
 */
#include "engine/assets/mesh.h"

#include <cmath>

#include "engine/bundle/byte_io.h"

namespace engine {

// Growing adds empty sub-meshes and shrinking drops the last ones; a count outside 0 to 4096 is
// ignored.
void Mesh::SetSubMeshCount(int n) {
    if (n >= 0 && n <= 4096) data_.subMeshes.resize(static_cast<size_t>(n));
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> out;
    for (const auto& s : data_.subMeshes) out.insert(out.end(), s.begin(), s.end());
    return out;
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return {};
    return data_.subMeshes[static_cast<size_t>(subMesh)];
}

// Replaces the list without checking its indices; that is Validate's work.
void Mesh::SetTriangles(std::vector<int> tris, int subMesh) {
    if (subMesh < 0 || subMesh > 4096) return;
    // Fills any gap with empty lists: with one sub-mesh, setting number 3 makes four, of which 1
    // and 2 are empty.
    if (subMesh >= subMeshCount()) data_.subMeshes.resize(static_cast<size_t>(subMesh) + 1);
    data_.subMeshes[static_cast<size_t>(subMesh)] = std::move(tris);
}

void MeshData::Encode(ByteWriter& w) const {
    w.U32(static_cast<uint32_t>(vertices.size()));
    for (const auto& v : vertices) w.F32(v.x), w.F32(v.y), w.F32(v.z);
    w.U32(static_cast<uint32_t>(uv.size()));
    for (const auto& v : uv) w.F32(v.x), w.F32(v.y);
    w.U32(static_cast<uint32_t>(colors.size()));
    for (const auto& c : colors) w.F32(c.r), w.F32(c.g), w.F32(c.b), w.F32(c.a);
    w.U32(static_cast<uint32_t>(subMeshes.size()));
    for (const auto& s : subMeshes) {
        w.U32(static_cast<uint32_t>(s.size()));
        for (int i : s) w.I32(i);
    }
    w.U32(static_cast<uint32_t>(boneWeights.size()));
    for (const auto& b : boneWeights)
        for (int k = 0; k < 4; ++k) w.I32(b.boneIndex[k]), w.F32(b.weight[k]);
    w.U32(static_cast<uint32_t>(bindposes.size()));
    for (const auto& m : bindposes)
        for (float f : m) w.F32(f);
}

// The number given to Count is the least an element takes in bytes: 12 for a position, 32 for four
// index and weight pairs, 64 for a 16-float matrix. A sub-mesh needs at least the 4 bytes of its
// own length.
bool MeshData::Decode(ByteReader& r, std::string& error) {
    *this = MeshData{};
    vertices.resize(r.Count(12));
    for (auto& v : vertices) v.x = r.F32(), v.y = r.F32(), v.z = r.F32();
    uv.resize(r.Count(8));
    for (auto& v : uv) v.x = r.F32(), v.y = r.F32();
    colors.resize(r.Count(16));
    for (auto& c : colors) c.r = r.F32(), c.g = r.F32(), c.b = r.F32(), c.a = r.F32();
    subMeshes.resize(r.Count(4, 4096));
    for (auto& s : subMeshes) {
        s.resize(r.Count(4));
        for (int& i : s) i = r.I32();
        // Avoids going through the remaining sub-meshes once a read has failed.
        if (!r.ok()) break;
    }
    boneWeights.resize(r.Count(32));
    for (auto& b : boneWeights)
        for (int k = 0; k < 4; ++k) b.boneIndex[k] = r.I32(), b.weight[k] = r.F32();
    bindposes.resize(r.Count(64, 65536));
    for (auto& m : bindposes)
        for (float& f : m) f = r.F32();
    if (!r.ok()) {
        error = "mesh: " + r.error();
        return false;
    }
    // Being readable is not enough: the indices and list sizes must also agree with each other.
    return Validate(error);
}

// Optional lists must be empty or exactly as long as the vertices. With 4 vertices, indices 0 to 3
// pass and 4 fails.
bool MeshData::Validate(std::string& error) const {
    size_t n = vertices.size();
    if ((!uv.empty() && uv.size() != n) || (!colors.empty() && colors.size() != n) ||
        (!boneWeights.empty() && boneWeights.size() != n)) {
        error = "mesh: per-vertex lists do not match the vertex count";
        return false;
    }
    for (const auto& s : subMeshes) {
        if (s.size() % 3 != 0) {
            error = "mesh: a triangle list is not a multiple of 3";
            return false;
        }
        for (int i : s)
            if (i < 0 || static_cast<size_t>(i) >= n) {
                error = "mesh: triangle index " + std::to_string(i) + " outside the vertices";
                return false;
            }
    }
    // Slots of weight 0 have no influence, so their bone index may be anything, even when there
    // are no bind poses.
    for (const auto& b : boneWeights)
        for (int k = 0; k < 4; ++k)
            if (b.weight[k] != 0 &&
                (b.boneIndex[k] < 0 || static_cast<size_t>(b.boneIndex[k]) >= bindposes.size())) {
                error = "mesh: bone index outside the bind poses";
                return false;
            }
    return true;
}

}  // namespace engine

namespace engine {

Bounds Mesh::bounds() const {
    Bounds b;
    if (data_.vertices.empty()) return b;
    // Starts at a real vertex, so the box does not take in the default centre when the mesh lies
    // away from it.
    b.center = data_.vertices.front();
    for (const auto& v : data_.vertices) b.Encapsulate(v);
    return b;
}

Ref<Mesh> Mesh::CreateCopy(const Mesh& source) {
    auto m = std::make_shared<Mesh>(source.data_);
    m->SetName(source.name());
    return Ref<Mesh>(std::move(m));
}

// Replaces this mesh's data with the parts joined in order; parts without a mesh are skipped. A
// part's vertices are all copied, even when subMeshIndex picks one sub-mesh.
void Mesh::CombineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes, bool useMatrices) {
    MeshData out;
    // Per-vertex lists stay empty unless a part has them; a part without one pads with defaults.
    bool anyUv = false, anyColor = false, anyWeights = false;
    for (const auto& p : parts)
        if (p.mesh) {
            anyUv |= !p.mesh->uv().empty();
            anyColor |= !p.mesh->colors().empty();
            anyWeights |= !p.mesh->boneWeights().empty();
        }
    // Made up front so that back() below has a list to append to. With no parts, the merged result
    // still has one empty sub-mesh.
    if (mergeSubMeshes) out.subMeshes.emplace_back();
    for (const auto& p : parts) {
        if (!p.mesh) continue;
        const MeshData& d = p.mesh->data();
        // Both offsets must be taken before this part is appended. After a first part of 4
        // vertices, index 0 of the second becomes 4.
        int base = static_cast<int>(out.vertices.size());
        int boneBase = static_cast<int>(out.bindposes.size());
        for (const auto& v : d.vertices)
            out.vertices.push_back(useMatrices ? matrix::MultiplyPoint(p.transform, v) : v);
        // The vertices are already appended, so resizing to their count pads exactly this part,
        // provided that earlier parts left the list in step.
        if (anyUv) {
            if (d.uv.size() == d.vertices.size())
                out.uv.insert(out.uv.end(), d.uv.begin(), d.uv.end());
            else
                out.uv.resize(out.vertices.size());
        }
        if (anyColor) {
            if (d.colors.size() == d.vertices.size())
                out.colors.insert(out.colors.end(), d.colors.begin(), d.colors.end());
            else
                out.colors.resize(out.vertices.size(), Color::white());
        }
        if (anyWeights) {
            if (d.boneWeights.size() == d.vertices.size())
                for (BoneWeight w : d.boneWeights) {
                    // Shifts the loop's own copy, so the source mesh is untouched. The bind poses
                    // are appended further down in the same part order, which makes boneBase fit.
                    for (int& i : w.boneIndex) i += boneBase;
                    out.boneWeights.push_back(w);
                }
            else
                out.boneWeights.resize(out.vertices.size());
        }
        out.bindposes.insert(out.bindposes.end(), d.bindposes.begin(), d.bindposes.end());
        for (int s = 0; s < static_cast<int>(d.subMeshes.size()); ++s) {
            // A negative subMeshIndex takes the whole part; one past the end matches nothing and
            // adds no triangles.
            if (p.subMeshIndex >= 0 && s != p.subMeshIndex) continue;
            if (!mergeSubMeshes) out.subMeshes.emplace_back();
            auto& dst = out.subMeshes.back();
            for (int i : d.subMeshes[static_cast<size_t>(s)]) dst.push_back(i + base);
        }
    }
    // Assigned only now, because this mesh may itself be among the parts and is read until the
    // loop ends.
    data_ = std::move(out);
}

}  // namespace engine
