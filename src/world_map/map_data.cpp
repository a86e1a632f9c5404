/*
 * Turns a JSON map description into tiles with object images and background layers. ResetStorage
 * sizes the tile slots from the static bounds and has to run before Parse, which measures the
 * described size against the slot count. The answer of a load arrives in OnMapLoaded, and a
 * successful Parse there marks the map prepared. GetMapTile finds a tile with the same index
 * formula that Parse used to place it, so both depend on Width staying as parsed.
 */
#include "world_map/map_data.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>

#include "core/logger.h"

namespace MRV {

int MapData::MaxWidth = Constants::MaxWidth;
int MapData::MaxHeight = Constants::MaxHeight;

void MapTile::AddObj(const ObjConfig& obj) {
    if (!objs) objs = std::make_unique<std::vector<ObjConfig>>();
    objs->push_back(obj);
}

void MapTile::AddObj(ObjConfig&& obj) {
    if (!objs) objs = std::make_unique<std::vector<ObjConfig>>();
    objs->push_back(std::move(obj));
}

// A negative bound counts as 0. The product is taken in 64 bits because two int bounds can
// overflow 32: 50000 x 50000 is 2,500,000,000.
void MapData::ResetStorage() {
    const int64_t slots = int64_t(std::max(MaxWidth, 0)) * int64_t(std::max(MaxHeight, 0));
    mapTiles.Assign(size_t(slots));
    IsPrepared = false;
}

// A null text changes nothing, and a failed parse leaves IsPrepared as it was.
void MapData::OnMapLoaded(const std::string* text) {
    if (!text) return;
    if (Parse(*text)) IsPrepared = true;
}

namespace {

// Writes `out` only on success, so a default in the caller's variable survives a failure; `error`
// then holds the reason. IsInt refuses 3.0 as well as 3000000000, which does not fit in 32 bits.
bool GetInt(const rapidjson::Value& obj, const char* key, int& out, std::string& error) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) {
        error = std::string("key \"") + key + "\" missing";
        return false;
    }
    if (!it->value.IsInt()) {
        error = std::string("key \"") + key + "\" is no 32-bit integer";
        return false;
    }
    out = it->value.GetInt();
    return true;
}

// The text form of a JSON scalar.
std::string TextOf(const rapidjson::Value& v) {
    // The explicit length keeps text that contains a zero character whole.
    if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
    if (v.IsBool()) return v.GetBool() ? "True" : "False";
    // The integer tests come before IsNumber, which is true for integers too: 5 has to become "5",
    // while the double branch would give "5.000000".
    if (v.IsInt64()) return std::to_string(v.GetInt64());
    if (v.IsUint64()) return std::to_string(v.GetUint64());
    if (v.IsNumber()) return std::to_string(v.GetDouble());
    return {};
}

}  // namespace

bool MapData::Parse(std::string_view text) {
    // An empty text counts as blank, since all_of is true for an empty range. The cast to unsigned
    // char is needed because isspace is undefined for negative values.
    const bool blank =
        std::all_of(text.begin(), text.end(), [](char c) { return std::isspace((unsigned char)c); });
    // Has to come before the JSON parser, which reports a text without a value as an error.
    if (blank) {
        // No JSON value: the map is empty; the layers are left as they are.
        Width = Height = 0;
        mapTiles.Clear();
        return true;
    }
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    std::string error;
    auto fail = [&](const std::string& why) {
        Logger::LogErrorText("map description: " + why);
        return false;
    };
    if (doc.HasParseError() || !doc.IsObject()) return fail("not a JSON object");
    int w = 0, h = 0;
    if (!GetInt(doc, "width", w, error) || !GetInt(doc, "height", h, error)) return fail(error);
    // Only the product is compared with the slots, not each side with its bound: with 10 x 10
    // slots a map of 20 x 5 fits.
    if (w < 0 || h < 0 || int64_t(w) * h > int64_t(mapTiles.size()))
        return fail("size " + std::to_string(w) + " x " + std::to_string(h) + " exceeds the map bounds");
    auto objects = doc.FindMember("objects");
    if (objects == doc.MemberEnd() || !objects->value.IsArray()) return fail("key \"objects\" is no array");
    auto bg = doc.FindMember("bg");
    if (bg == doc.MemberEnd() || !(bg->value.IsNull() || bg->value.IsArray()))
        return fail("key \"bg\" is neither an array nor null");

    // Everything is checked before anything is changed.
    struct Placed {
        size_t slot;
        ObjConfig obj;
    };
    std::vector<Placed> placed;
    placed.reserve(objects->value.Size());
    for (auto& e : objects->value.GetArray()) {
        if (!e.IsObject()) return fail("an entry of \"objects\" is no object");
        int x = 0, y = 0;
        if (!GetInt(e, "X", x, error) || !GetInt(e, "Y", y, error)) return fail("object: " + error);
        if (x < 0 || y < 0 || x >= w || y >= h)
            return fail("object at " + std::to_string(x) + ", " + std::to_string(y) +
                        " lies outside the map");
        auto image = e.FindMember("Image");
        if (image == e.MemberEnd() || image->value.IsNull() || image->value.IsObject() ||
            image->value.IsArray())
            return fail("object: key \"Image\" missing");
        ObjConfig obj;
        obj.path = TextOf(image->value);
        // "Frames" may be absent and then stays 0, but a value that is no integer rejects the
        // whole description.
        if (e.HasMember("Frames") && !GetInt(e, "Frames", obj.frames, error)) return fail("object: " + error);
        // Slots run row by row: with a width of 10, the object at X 3, Y 2 gets slot 3 + 2 x 10 =
        // 23. The checks on x, y and the map size keep the slot inside the storage.
        placed.push_back({size_t(x) + size_t(y) * size_t(w), std::move(obj)});
    }
    std::vector<BGData> layers;
    // A null "bg" is valid and leaves the list empty, so the map ends up with no layers.
    if (bg->value.IsArray()) {
        for (auto& e : bg->value.GetArray()) {
            if (!e.IsObject()) return fail("an entry of \"bg\" is no object");
            BGData layer;
            if (!GetInt(e, "TileOffX", layer.TileOffX, error) ||
                !GetInt(e, "TileOffY", layer.TileOffY, error) || !GetInt(e, "Width", layer.Width, error) ||
                !GetInt(e, "Height", layer.Height, error))
                return fail("layer: " + error);
            auto rate = e.FindMember("SpeedRate");
            if (rate == e.MemberEnd() || !rate->value.IsNumber())
                return fail("layer: key \"SpeedRate\" missing");
            layer.SpeedRate = float(rate->value.GetDouble());
            layers.push_back(layer);
        }
    }

    // No step from here on can reject the description, so the old tiles can go.
    mapTiles.Clear();
    Width = w;
    Height = h;
    // Objects on the same cell share a slot and are added in file order.
    for (Placed& p : placed) {
        mapTiles.Ensure(p.slot)->AddObj(std::move(p.obj));
    }
    bgLayers = std::move(layers);
    return true;
}

// Works at once, without a load, and does not touch IsPrepared. The size stays 0 x 0 when the
// value is null, is no object or lacks a valid width or height.
MapData& MapData::LoadMap(const rapidjson::Value* data) {
    Width = Height = 0;
    mapTiles.Clear();
    if (data && data->IsObject()) {
        std::string error;
        int w = 0, h = 0;
        if (GetInt(*data, "width", w, error) && GetInt(*data, "height", h, error)) {
            Width = w;
            Height = h;
        } else {
            Logger::LogErrorText("map description: " + error);
        }
    }
    return *this;
}

std::shared_ptr<MapTile> MapData::GetMapTile(int m, int n) const {
    if (m < 0 || n < 0 || m >= Width || n >= Height) return nullptr;
    // Computed in 64 bits, because n x Width can exceed an int.
    const int64_t slot = int64_t(m) + int64_t(n) * Width;
    // The size set from a JSON value is not compared with the slot count, so being inside Width
    // and Height does not prove that the slot exists.
    if (slot >= int64_t(mapTiles.size())) return nullptr;
    return mapTiles[size_t(slot)];
}

}  // namespace MRV
