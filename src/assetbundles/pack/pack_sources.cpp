/*
 * Turns one source file into the payloads that go into a bundle, checking it on the way.
 * ConvertSource picks a kind by file suffix: text, images and sounds are stored byte for byte,
 * while prefabs, materials and animations are parsed as JSON, filled into engine structs by a
 * Convert function and then encoded. A Ctx travels along the JSON path, taking the error with its
 * location and the package paths of the assets referred to. The caller gets those references back
 * beside the payloads.
 */
#include "assetbundles/pack/pack_sources.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <functional>

#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/pack/pack_checks.h"
#include "engine/assets/animation_clip.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/material.h"
#include "engine/assets/prefab_data.h"
#include "engine/assets/texture2d.h"
#include "engine/bundle/asset_payload.h"
#include "engine/bundle/byte_io.h"

namespace mrv::pack {

namespace {

using Json = rapidjson::Value;

bool EndsWithNoCase(const std::string& s, const char* suffix) {
    std::string_view x(suffix);
    // The size test comes first because the subtraction would wrap for a string shorter than the
    // suffix.
    return s.size() >= x.size() && engine::EqualsNoCase(std::string_view(s).substr(s.size() - x.size()), x);
}

template <class T>
std::vector<uint8_t> Encode(const T& data) {
    engine::ByteWriter w;
    data.Encode(w);
    return w.Take();
}

// Errors carry the JSON location as a dotted path.
struct Ctx {
    // Both members are borrowed. In ConvertSource, error is a local text that gets the file's path
    // put in front only at the end, and refs is the caller's references list.
    std::string& error;
    std::vector<std::string>& refs;
    // Gives back false so that a check can report and leave in one return statement.
    bool Fail(const std::string& where, const std::string& what) {
        error = where + ": " + what;
        return false;
    }
};

// Wants exactly n numbers. On false, out may already hold some of them, so callers must not use it
// then.
bool ReadFloats(const Json& v, size_t n, float* out) {
    if (!v.IsArray() || v.Size() != n) return false;
    for (rapidjson::SizeType i = 0; i < n; ++i) {
        if (!v[i].IsNumber()) return false;
        out[i] = static_cast<float>(v[i].GetDouble());
        // Tested after the narrowing: 1e300 is a finite double but not a finite float.
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// References may be written in either form. This gives the form stored in the payload, while
// c.refs takes the package path of the same asset.
std::string AssetPathOfRef(const std::string& ref) {
    return AssetBundleUtility::IsPackagePath(ref) ? ref : AssetBundleUtility::PackagePathToAssetsPath(ref);
}

// Maps a JSON value to a FieldValue by its shape alone, calling itself for list items. where grows
// with each index, so an error deep in a list names the exact item, such as "fields.rows[2][0]".
// nodeIndex turns an object name into a node number, negative when there is none.
bool ReadField(const Json& v, engine::FieldValue& out, Ctx& c, const std::string& where, int depth,
               const std::function<int(const std::string&)>& nodeIndex) {
    using engine::FieldValue;
    // depth starts at 0 for a field and rises by one per nested list, which bounds the recursion.
    if (depth > FieldValue::kMaxDepth) return c.Fail(where, "lists nest too deep");
    // Int64 is tested before the general number: 3 stays an integer, 3.0 becomes a float, and a
    // whole number beyond the int64 range becomes a float too.
    if (v.IsNull())
        out = FieldValue{};
    else if (v.IsBool())
        out = FieldValue::Bool(v.GetBool());
    else if (v.IsInt64())
        out = FieldValue::Int(v.GetInt64());
    else if (v.IsNumber())
        out = FieldValue::Float(v.GetDouble());
    else if (v.IsString())
        out = FieldValue::String(std::string(v.GetString(), v.GetStringLength()));
    else if (v.IsArray()) {
        // Two to four numbers make a vector: [1, 2, 3] is a Vec3. [1], five numbers, [1, "a"] and
        // an empty array are lists, so a list of just two to four numbers cannot be written.
        bool numbers = v.Size() >= 2 && v.Size() <= 4;
        for (const auto& x : v.GetArray()) numbers = numbers && x.IsNumber();
        if (numbers) {
            float f[4] = {};
            if (!ReadFloats(v, v.Size(), f)) return c.Fail(where, "non-finite vector");
            if (v.Size() == 2)
                out = FieldValue::Vec2(f[0], f[1]);
            else if (v.Size() == 3)
                out = FieldValue::Vec3(f[0], f[1], f[2]);
            else
                out = FieldValue::Vec4(f[0], f[1], f[2], f[3]);
        } else {
            std::vector<FieldValue> items(v.Size());
            for (rapidjson::SizeType i = 0; i < v.Size(); ++i)
                if (!ReadField(v[i], items[i], c, where + "[" + std::to_string(i) + "]", depth + 1,
                               nodeIndex))
                    return false;
            out = FieldValue::List(std::move(items));
        }
    } else if (v.IsObject() && v.MemberCount() == 1 && v.HasMember("asset") && v["asset"].IsString()) {
        std::string ref = v["asset"].GetString();
        // Recorded as a package path, the form that keys PackPlan's bundleOfAsset.
        c.refs.push_back(
            AssetBundleUtility::IsPackagePath(ref) ? AssetBundleUtility::AssetsPathToPackagePath(ref) : ref);
        out = FieldValue::Asset(AssetPathOfRef(ref));
    } else if (v.IsObject() && v.MemberCount() == 1 && v.HasMember("object") && v["object"].IsString()) {
        // The name is resolved now and only the node's index is stored; an unknown name stops the
        // conversion.
        int idx = nodeIndex(v["object"].GetString());
        if (idx < 0)
            return c.Fail(where,
                          std::string("no object named \"") + v["object"].GetString() + "\" in the prefab");
        out = FieldValue::Object(idx);
    } else {
        return c.Fail(where,
                      "unsupported value (use null, bool, number, string, [x,y(,z(,w))], list, "
                      "{\"asset\": path} or {\"object\": name})");
    }
    return true;
}

struct PendingNode {
    // Points into the parsed document, which must outlive the list.
    const Json* json;
    // Index in the same list, -1 for the root.
    int parent;
    std::string where;
};

// Works in passes: collect flattens the tree, then the names of all nodes are gathered, and only
// then are fields read, because an {"object": name} may point at a node that comes later.
bool ConvertPrefab(const rapidjson::Document& doc, const std::string& defaultName, engine::PrefabData& out,
                   Ctx& c) {
    // Nodes in depth-first order: parents come before children, as the format requires.
    std::vector<PendingNode> order;
    std::function<bool(const Json&, int, const std::string&)> collect = [&](const Json& n, int parent,
                                                                            const std::string& where) {
        if (!n.IsObject()) return c.Fail(where, "an object must be a JSON object");
        if (order.size() >= engine::PrefabData::kMaxNodes) return c.Fail(where, "too many objects");
        // An index, not a reference, because order grows during the recursion. A root with
        // children A and C, where A holds B, gives root 0, A 1, B 2, C 3 with parents -1, 0, 1, 0.
        int self = static_cast<int>(order.size());
        order.push_back({&n, parent, where});
        if (n.HasMember("children")) {
            const auto& ch = n["children"];
            if (!ch.IsArray()) return c.Fail(where + ".children", "must be an array");
            for (rapidjson::SizeType i = 0; i < ch.Size(); ++i)
                if (!collect(ch[i], self, where + ".children[" + std::to_string(i) + "]")) return false;
        }
        return true;
    };
    if (!collect(doc, -1, "prefab")) return false;
    std::vector<std::string> names;
    for (size_t i = 0; i < order.size(); ++i) {
        const Json& n = *order[i].json;
        // Only the root falls back to the default name; other nodes without a name get an empty
        // one. A name that is not a string is let through here and refused in the loop below.
        names.push_back(n.HasMember("name") && n["name"].IsString() ? n["name"].GetString()
                                                                    : (i == 0 ? defaultName : std::string()));
    }
    // With repeated names, the first in depth-first order wins.
    auto nodeIndex = [&](const std::string& name) -> int {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    };
    out.nodes.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const Json& n = *order[i].json;
        const std::string& where = order[i].where;
        auto& node = out.nodes[i];
        node.name = names[i];
        node.parent = order[i].parent;
        // Walks the members instead of asking for known keys, so a misspelt key reaches the final
        // else and stops the build. Keys left out keep the node's defaults.
        for (auto it = n.MemberBegin(); it != n.MemberEnd(); ++it) {
            std::string key = it->name.GetString();
            const Json& v = it->value;
            if (key == "name" || key == "children") {
                if (key == "name" && !v.IsString()) return c.Fail(where + ".name", "must be a string");
            } else if (key == "active") {
                if (!v.IsBool()) return c.Fail(where + ".active", "must be true or false");
                node.active = v.GetBool();
            } else if (key == "layer") {
                if (!v.IsInt() || v.GetInt() < 0 || v.GetInt() > 31)
                    return c.Fail(where + ".layer", "must be 0 to 31");
                node.layer = v.GetInt();
            } else if (key == "tag") {
                if (!v.IsString()) return c.Fail(where + ".tag", "must be a string");
                node.tag = v.GetString();
            } else if (key == "position") {
                float f[3];
                if (!ReadFloats(v, 3, f)) return c.Fail(where + ".position", "must be [x, y, z]");
                node.localPosition = {f[0], f[1], f[2]};
            } else if (key == "rotation") {
                float f[4];
                if (!ReadFloats(v, 4, f)) return c.Fail(where + ".rotation", "must be [x, y, z, w]");
                node.localRotation.x = f[0], node.localRotation.y = f[1], node.localRotation.z = f[2];
                node.localRotation.w = f[3];
            } else if (key == "scale") {
                float f[3];
                if (!ReadFloats(v, 3, f)) return c.Fail(where + ".scale", "must be [x, y, z]");
                node.localScale = {f[0], f[1], f[2]};
            } else if (key == "components") {
                if (!v.IsArray()) return c.Fail(where + ".components", "must be an array");
                for (rapidjson::SizeType k = 0; k < v.Size(); ++k) {
                    std::string cw = where + ".components[" + std::to_string(k) + "]";
                    const Json& comp = v[k];
                    if (!comp.IsObject() || !comp.HasMember("type") || !comp["type"].IsString())
                        return c.Fail(cw, "a component needs a \"type\" name");
                    engine::PrefabComponentData cd;
                    cd.type = comp["type"].GetString();
                    if (comp.HasMember("fields")) {
                        const Json& fields = comp["fields"];
                        if (!fields.IsObject()) return c.Fail(cw + ".fields", "must be an object");
                        for (auto f = fields.MemberBegin(); f != fields.MemberEnd(); ++f) {
                            engine::FieldValue fv;
                            std::string fname = f->name.GetString();
                            if (!ReadField(f->value, fv, c, cw + ".fields." + fname, 0, nodeIndex))
                                return false;
                            // fname is moved only here, after ReadField has used it for the
                            // location text.
                            cd.fields.emplace_back(std::move(fname), std::move(fv));
                        }
                    }
                    node.components.push_back(std::move(cd));
                }
            } else {
                return c.Fail(where, "unknown key \"" + key + "\"");
            }
        }
    }
    // The format's own checks come last, on the complete node list, and get the same error text to
    // write to.
    return out.Validate(c.error);
}

bool ConvertMaterial(const rapidjson::Document& doc, engine::MaterialData& out, Ctx& c) {
    if (!doc.IsObject() || !doc.HasMember("shader") || !doc["shader"].IsString())
        return c.Fail("material", "needs a \"shader\" name");
    out.shaderName = doc["shader"].GetString();
    if (doc.HasMember("renderQueue")) {
        if (!doc["renderQueue"].IsInt()) return c.Fail("material.renderQueue", "must be an integer");
        out.renderQueue = doc["renderQueue"].GetInt();
    }
    if (doc.HasMember("properties")) {
        const Json& props = doc["properties"];
        if (!props.IsObject()) return c.Fail("material.properties", "must be an object");
        for (auto it = props.MemberBegin(); it != props.MemberEnd(); ++it) {
            std::string where = std::string("material.properties.") + it->name.GetString();
            engine::MaterialProperty p;
            const Json& v = it->value;
            // The first shape that fits decides. A "color" without four finite numbers does not
            // match its branch and falls through to the later tests. Color and vector fill the
            // same four floats and differ only in kind.
            if (v.IsNumber()) {
                p.kind = engine::MaterialProperty::Kind::Float;
                p.number = static_cast<float>(v.GetDouble());
            } else if (v.IsObject() && v.HasMember("color") && ReadFloats(v["color"], 4, p.vector.data())) {
                p.kind = engine::MaterialProperty::Kind::Color;
            } else if (v.IsObject() && v.HasMember("vector") && ReadFloats(v["vector"], 4, p.vector.data())) {
                p.kind = engine::MaterialProperty::Kind::Vector;
            } else if (v.IsObject() && v.HasMember("texture") && v["texture"].IsString()) {
                p.kind = engine::MaterialProperty::Kind::Texture;
                std::string ref = v["texture"].GetString();
                c.refs.push_back(AssetBundleUtility::IsPackagePath(ref)
                                     ? AssetBundleUtility::AssetsPathToPackagePath(ref)
                                     : ref);
                p.texturePath = AssetPathOfRef(ref);
            } else {
                return c.Fail(where,
                              "must be a number, {\"color\": [r,g,b,a]}, {\"vector\": [x,y,z,w]} or "
                              "{\"texture\": path}");
            }
            // A property given twice keeps the later value.
            out.properties[it->name.GetString()] = std::move(p);
        }
    }
    return true;
}

// length, frameRate and legacy keep their defaults when absent or of the wrong type, whereas
// wrapMode, curves and events must be well formed once present.
bool ConvertAnimation(const rapidjson::Document& doc, engine::AnimationClipData& out, Ctx& c) {
    if (!doc.IsObject()) return c.Fail("animation", "must be a JSON object");
    if (doc.HasMember("length") && doc["length"].IsNumber())
        out.length = static_cast<float>(doc["length"].GetDouble());
    if (doc.HasMember("frameRate") && doc["frameRate"].IsNumber())
        out.frameRate = static_cast<float>(doc["frameRate"].GetDouble());
    if (doc.HasMember("legacy") && doc["legacy"].IsBool()) out.legacy = doc["legacy"].GetBool();
    if (doc.HasMember("wrapMode")) {
        // A value that is not a string matches no name below and is refused.
        std::string m = doc["wrapMode"].IsString() ? doc["wrapMode"].GetString() : "";
        if (m == "default")
            out.wrapMode = engine::WrapMode::Default;
        else if (m == "once")
            out.wrapMode = engine::WrapMode::Once;
        else if (m == "loop")
            out.wrapMode = engine::WrapMode::Loop;
        else if (m == "pingpong")
            out.wrapMode = engine::WrapMode::PingPong;
        else if (m == "clamp")
            out.wrapMode = engine::WrapMode::ClampForever;
        else
            return c.Fail("animation.wrapMode", "must be default, once, loop, pingpong or clamp");
    }
    if (doc.HasMember("curves")) {
        const Json& curves = doc["curves"];
        if (!curves.IsArray()) return c.Fail("animation.curves", "must be an array");
        for (rapidjson::SizeType i = 0; i < curves.Size(); ++i) {
            std::string where = "animation.curves[" + std::to_string(i) + "]";
            const Json& cv = curves[i];
            if (!cv.IsObject() || !cv.HasMember("property") || !cv["property"].IsString() ||
                !cv.HasMember("keys") || !cv["keys"].IsArray())
                return c.Fail(where, "needs \"property\" and \"keys\"");
            engine::AnimationCurveData curve;
            curve.path = cv.HasMember("path") && cv["path"].IsString() ? cv["path"].GetString() : "";
            curve.property = cv["property"].GetString();
            for (const auto& k : cv["keys"].GetArray()) {
                // Zeroed so that a two-number key gets zeros for its last two: [0.5, 2] becomes
                // 0.5, 2, 0, 0.
                float f[4] = {};
                // For a four-number key the first call fails on the size before it writes
                // anything.
                bool ok = ReadFloats(k, 2, f) || ReadFloats(k, 4, f);
                if (!ok) return c.Fail(where + ".keys", "a key is [time, value] or [time, value, in, out]");
                // Equal times pass and only a step back is refused: times 0, 1, 1 are accepted, 1,
                // 0.5 are not.
                if (!curve.keys.empty() && f[0] < curve.keys.back().time)
                    return c.Fail(where + ".keys", "keys must be sorted by time");
                curve.keys.push_back({f[0], f[1], f[2], f[3]});
            }
            out.curves.push_back(std::move(curve));
        }
    }
    if (doc.HasMember("events")) {
        const Json& events = doc["events"];
        if (!events.IsArray()) return c.Fail("animation.events", "must be an array");
        for (const auto& e : events.GetArray()) {
            if (!e.IsObject() || !e.HasMember("time") || !e["time"].IsNumber() || !e.HasMember("function") ||
                !e["function"].IsString())
                return c.Fail("animation.events", "an event needs \"time\" and \"function\"");
            engine::AnimationEventData ev;
            ev.time = static_cast<float>(e["time"].GetDouble());
            ev.functionName = e["function"].GetString();
            // The three parameters are optional; one that is missing or of the wrong type keeps
            // its default.
            if (e.HasMember("string") && e["string"].IsString()) ev.stringParameter = e["string"].GetString();
            if (e.HasMember("float") && e["float"].IsNumber())
                ev.floatParameter = static_cast<float>(e["float"].GetDouble());
            if (e.HasMember("int") && e["int"].IsInt()) ev.intParameter = e["int"].GetInt();
            out.events.push_back(std::move(ev));
        }
    }
    // Runs last so that it covers the defaults as well as the values read. A length of 0 is
    // accepted.
    if (!std::isfinite(out.length) || out.length < 0 || !std::isfinite(out.frameRate) || out.frameRate <= 0)
        return c.Fail("animation", "length and frameRate must be finite, frameRate above 0");
    return true;
}

}  // namespace

// Goes by suffix alone, in upper or lower case, and falls back to Text, so Lua scripts, JSON
// tables and files of an unknown suffix all become text assets.
SourceKind KindOfFile(const std::string& p) {
    if (EndsWithNoCase(p, ".png")) return SourceKind::Image;
    if (EndsWithNoCase(p, ".wav")) return SourceKind::Audio;
    if (EndsWithNoCase(p, ".prefab")) return SourceKind::Prefab;
    if (EndsWithNoCase(p, ".mat")) return SourceKind::Material;
    if (EndsWithNoCase(p, ".anim")) return SourceKind::Animation;
    return SourceKind::Text;
}

// On true, out holds one asset, or two for an image. On false, out is empty, error gives the
// cause, and references may hold entries collected before the failure, which mean nothing then.
bool ConvertSource(const std::string& packagePath, const std::vector<uint8_t>& bytes,
                   std::vector<ConvertedAsset>& out, std::vector<std::string>& references,
                   std::string& error) {
    out.clear();
    references.clear();
    SourceKind kind = KindOfFile(packagePath);
    std::string why;
    if (kind == SourceKind::Text) {
        // Scripts and JSON tables are checked here so that a broken one stops the build, not the game.
        if (EndsWithNoCase(packagePath, ".lua.bytes") || EndsWithNoCase(packagePath, ".lua")) {
            // The check takes the path and the caller's error directly, so no path is put in front
            // here.
            if (!CheckLuaSource(packagePath, bytes, error)) return false;
        } else if (EndsWithNoCase(packagePath, ".json")) {
            if (!CheckJsonSource(packagePath, bytes, error)) return false;
        }
        out.push_back({engine::AssetType::TextAsset, bytes});
        return true;
    }
    if (kind == SourceKind::Image) {
        engine::TextureData t;
        // Decoded only to reject a bad image and learn its size; the bundle gets the original
        // bytes.
        if (!engine::DecodeImage(bytes, t, why)) {
            error = packagePath + ": " + why;
            return false;
        }
        engine::SpriteData s;
        // The sprite covers the whole image: 64 by 32 pixels gives {0, 0, 64, 32}.
        s.rect = {0, 0, static_cast<float>(t.width), static_cast<float>(t.height)};
        out.push_back({engine::AssetType::Texture2D, bytes});
        out.push_back({engine::AssetType::Sprite, Encode(s)});
        return true;
    }
    if (kind == SourceKind::Audio) {
        engine::AudioData a;
        // The decoded sound is discarded once it has proved readable.
        if (!engine::DecodeWav(bytes, a, why)) {
            error = packagePath + ": " + why;
            return false;
        }
        out.push_back({engine::AssetType::AudioClip, bytes});
        return true;
    }
    rapidjson::Document doc;
    // The length is passed because the vector has no ending zero.
    doc.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (doc.HasParseError()) {
        error = packagePath + ": not JSON (" + rapidjson::GetParseError_En(doc.GetParseError()) +
                " at byte " + std::to_string(doc.GetErrorOffset()) + ")";
        return false;
    }
    Ctx c{why, references};
    bool ok = false;
    if (kind == SourceKind::Prefab) {
        engine::PrefabData p;
        // doc stays alive through this call, as ConvertPrefab keeps pointers into it. A root
        // without a name takes the object name derived from the file's path.
        ok = ConvertPrefab(doc, engine::AssetObjectName(packagePath), p, c);
        if (ok) out.push_back({engine::AssetType::Prefab, Encode(p)});
    } else if (kind == SourceKind::Material) {
        engine::MaterialData m;
        ok = ConvertMaterial(doc, m, c);
        if (ok) out.push_back({engine::AssetType::Material, Encode(m)});
    } else {
        engine::AnimationClipData a;
        ok = ConvertAnimation(doc, a, c);
        if (ok) out.push_back({engine::AssetType::AnimationClip, Encode(a)});
    }
    // why already holds the place inside the JSON, so the whole reads as path, place, cause:
    // "a.mat: material.renderQueue: must be an integer".
    if (!ok) error = packagePath + ": " + why;
    return ok;
}

}  // namespace mrv::pack
