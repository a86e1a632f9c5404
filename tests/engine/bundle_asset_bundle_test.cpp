// The bundle container and engine bundles: a table of good and broken bundles per asset kind, prefixes of
// a good bundle, asynchronous creation and reads, unloading with and without the loaded objects.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "bundle_test_assets.h"
#include "engine/assets/prefab.h"
#include "engine/assets/sprite.h"
#include "engine/assets/text_asset.h"
#include "engine/base/debug.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/byte_io.h"
#include "engine/web/web_poll.h"

using namespace engine;
using mrv::test::Bytes;

namespace {

// Builds bundles in memory with ContainerWriter and checks what AssetBundle makes of them. Record
// turns a data struct into payload bytes, and Build turns a filled writer into a whole container,
// which the tests load as it is or damage first. Two tables drive the bulk of the checks: one
// pairs a bundle with a look at the loaded object, the other pairs a damaged bundle with part of
// the expected message. The asynchronous tests also need BackgroundPoll::PollAll to run, because
// requests become done during a poll. Console output is a global switch, so the fixture turns it
// off and on around each of its tests.
template <class T>
std::vector<uint8_t> Record(const T& data) {
    ByteWriter w;
    data.Encode(w);
    return w.Take();
}

// A failed build is recorded as a test failure with the writer's message, but the function still
// returns, so a caller goes on with whatever is in out.
std::vector<uint8_t> Build(ContainerWriter& w) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(w.Build(out, error)) << error;
    return out;
}

// The child carries both kinds of reference: fields[0] names an asset by path and fields[1] points
// at node 0 by index. Tests reach into these fields by position, so their order matters.
PrefabData TwoNodePrefab() {
    PrefabData p;
    p.nodes.resize(2);
    p.nodes[0].name = "Root";
    p.nodes[1].name = "Child";
    p.nodes[1].parent = 0;
    p.nodes[1].components.push_back({"SpriteRenderer",
                                     {{"sprite", FieldValue::Asset("Assets/AssetsPackage/UI/bg.png")},
                                      {"owner", FieldValue::Object(0)}}});
    return p;
}

// The dependencies form a ring, a to b to c and back to a, so a walk without a visited check would
// not end. The loader must accept this ring, since the manifest case below loads it.
ManifestData SmallManifest() {
    ManifestData m;
    m.bundles.push_back({"a.assetbundle", Hash128::Compute(Bytes("a")), {"b.assetbundle"}});
    m.bundles.push_back({"b.assetbundle", Hash128::Compute(Bytes("b")), {"c.assetbundle"}});
    m.bundles.push_back({"c.assetbundle", Hash128::Compute(Bytes("c")), {"a.assetbundle"}});
    return m;
}

// The suites BundleGood and BundleBroken are aliases of this class; gtest takes the suite name
// from the alias written in TEST_F. TearDown sets the output to on rather than to its earlier
// state.
class Silence : public ::testing::Test {
  protected:
    void SetUp() override { Debug::SetConsoleOutput(false); }
    void TearDown() override { Debug::SetConsoleOutput(true); }
};

// One row of the table: add fills an empty writer, and check receives what LoadAsset returned for
// loadName.
struct GoodCase {
    const char* what;
    std::function<void(ContainerWriter&)> add;
    // Also the expected name() of the object: the last part of the path without its last
    // extension. "Assets/AssetsPackage/Lua/A.lua.bytes" gives "A.lua", not "A".
    const char* loadName;  // by object name
    std::function<void(const Ref<Object>&)> check;
};

using BundleGood = Silence;

// Each row gets its own bundle, so rows share no objects. The shared checks after the table
// compare the lookups by name and by path, then count the assets.
TEST_F(BundleGood, EachKindLoadsByPathAndByObjectName) {
    const GoodCase cases[] = {
        {"text",
         [](ContainerWriter& w) {
             // The payload starts with the three bytes of a UTF-8 byte order mark, which text()
             // must leave out.
             w.Add(AssetType::TextAsset, "Assets/AssetsPackage/Lua/A.lua.bytes",
                   Bytes("\xEF\xBB\xBFreturn 1"));
         },
         "A.lua",
         [](const Ref<Object>& o) {
             auto t = o.As<TextAsset>();
             ASSERT_TRUE(t);
             EXPECT_EQ(t->text(), "return 1");
         }},
        {"png gives texture then sprite",
         [](ContainerWriter& w) {
             w.Add(AssetType::Texture2D, "Assets/AssetsPackage/UI/bg.png", mrv::test::MakePng(4, 3));
             // An empty texture path means the texture stored under the sprite's own path. The
             // rectangle covers the whole 4 x 3 image.
             w.Add(AssetType::Sprite, "Assets/AssetsPackage/UI/bg.png",
                   Record(SpriteData{"", {0, 0, 4, 3}, {0.5f, 0}, 100}));
         },
         "bg",
         [](const Ref<Object>& o) {
             // Two assets answer to "bg"; a lookup without a type must give the texture, which was
             // added first.
             auto t = o.As<Texture2D>();
             ASSERT_TRUE(t);
             EXPECT_EQ(t->width(), 4);
             // MakePng writes (x, y, 7, 255) with y counted from the top. Row 0 here is y = 2 of
             // the three rows, hence (1, 2, 7, 255).
             EXPECT_EQ(t->height(), 3);
             // Row 0 is the bottom row: the PNG's last row.
             EXPECT_EQ(t->GetPixel32(1, 0), (Color32{1, 2, 7, 255}));
         }},
        {"atlas sprite",
         [](ContainerWriter& w) {
             w.Add(AssetType::Texture2D, "Assets/AssetsPackage/UI/atlas.png", mrv::test::MakePng(8, 8));
             // This sprite names its texture by path, so the two assets have different names and
             // the sprite has to be linked to the other entry.
             w.Add(AssetType::Sprite, "Assets/AssetsPackage/UI/icon.sprite",
                   Record(SpriteData{"Assets/AssetsPackage/UI/atlas.png", {2, 2, 4, 4}, {0.5f, 0.5f}, 32}));
         },
         "icon",
         [](const Ref<Object>& o) {
             auto s = o.As<Sprite>();
             ASSERT_TRUE(s);
             EXPECT_EQ(s->rect(), (Rect{2, 2, 4, 4}));
             EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 32);
             ASSERT_TRUE(s->texture());
             EXPECT_EQ(s->texture()->name(), "atlas");
         }},
        {"wav",
         [](ContainerWriter& w) {
             w.Add(AssetType::AudioClip, "Assets/AssetsPackage/Sound/hit.wav",
                   mrv::test::MakeWav(2, 8000, 4000));
         },
         "hit",
         [](const Ref<Object>& o) {
             auto a = o.As<AudioClip>();
             ASSERT_TRUE(a);
             EXPECT_EQ(a->channels(), 2);
             // 4000 frames at 8000 frames a second last half a second; the two channels do not
             // count twice.
             EXPECT_FLOAT_EQ(a->length(), 0.5f);
         }},
        {"prefab",
         [](ContainerWriter& w) {
             w.Add(AssetType::Prefab, "Assets/AssetsPackage/UI/Panel.prefab", Record(TwoNodePrefab()));
         },
         "Panel",
         [](const Ref<Object>& o) {
             auto p = o.As<Prefab>();
             ASSERT_TRUE(p);
             ASSERT_EQ(p->data().nodes.size(), 2u);
             EXPECT_EQ(p->data().nodes[1].components[0].fields[0].second.text,
                       "Assets/AssetsPackage/UI/bg.png");
         }},
        {"animation",
         [](ContainerWriter& w) {
             AnimationClipData a;
             a.length = 2;
             a.wrapMode = WrapMode::Loop;
             // Two keys, value 0 at time 0 and value 4 at time 2, with flat tangents. The curve is
             // symmetric about its middle, so Evaluate(1) gives 2.
             a.curves.push_back({"", "m_LocalPosition.x", {{0, 0, 0, 0}, {2, 4, 0, 0}}});
             w.Add(AssetType::AnimationClip, "Assets/AssetsPackage/Anim/walk.anim", Record(a));
         },
         "walk",
         [](const Ref<Object>& o) {
             auto a = o.As<AnimationClip>();
             ASSERT_TRUE(a);
             EXPECT_TRUE(a->isLooping());
             EXPECT_FLOAT_EQ(a->curves()[0].Evaluate(1), 2);
         }},
        {"material",
         [](ContainerWriter& w) {
             MaterialData m;
             m.shaderName = "Sprites/Default";
             m.properties["_Cutoff"].number = 0.25f;
             w.Add(AssetType::Material, "Assets/AssetsPackage/Mat/hero.mat", Record(m));
         },
         "hero",
         [](const Ref<Object>& o) {
             auto m = o.As<Material>();
             ASSERT_TRUE(m);
             EXPECT_EQ(m->shaderName(), "Sprites/Default");
             EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.25f);
         }},
        {"mesh",
         [](ContainerWriter& w) {
             MeshData m;
             m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
             m.subMeshes = {{0, 1, 2}};
             w.Add(AssetType::Mesh, "Assets/AssetsPackage/Mesh/tri.mesh", Record(m));
         },
         "tri",
         [](const Ref<Object>& o) {
             auto m = o.As<Mesh>();
             ASSERT_TRUE(m);
             EXPECT_EQ(m->vertexCount(), 3);
         }},
        {"manifest",
         [](ContainerWriter& w) {
             // The manifest is stored under a bare name with no folder or extension, so its path
             // and its object name are the same.
             w.Add(AssetType::Manifest, "AssetBundleManifest", Record(SmallManifest()));
         },
         "AssetBundleManifest",
         [](const Ref<Object>& o) {
             auto m = o.As<AssetBundleManifest>();
             ASSERT_TRUE(m);
             EXPECT_EQ(m->GetAllAssetBundles().size(), 3u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContainerWriter w;
        c.add(w);
        auto bytes = Build(w);
        std::string error;
        // The variant with an error string is used so that a refused row shows its reason in the
        // failure message.
        auto b = AssetBundle::LoadFromMemory(bytes, error);
        ASSERT_TRUE(b) << error;
        auto byName = b->LoadAsset(c.loadName);
        c.check(byName);
        auto names = b->GetAllAssetNames();
        // back() on an empty vector is undefined, so this must stop the test first. The asset
        // under test also has to be the last name listed, as the icon is in the atlas row.
        ASSERT_FALSE(names.empty());
        // The same object by asset path (any case) and by name; made once.
        std::string upper = names.back();
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // Ref equality here means the same object, so a second lookup must not decode the payload
        // into a new one.
        EXPECT_EQ(b->LoadAsset(upper), byName);
        EXPECT_EQ(byName->name(), c.loadName);
        // Assets are counted per entry, not per path: the PNG row has one path but must give two
        // objects.
        EXPECT_EQ(b->LoadAllAssets().size(), b->assetCount());
    }
}

// Texture and sprite share one path, so only the requested type tells them apart, whether it comes
// from the template argument or from the AssetType parameter.
TEST_F(BundleGood, PngSpriteByTypeAndTypedTemplate) {
    ContainerWriter w;
    w.Add(AssetType::Texture2D, "Assets/AssetsPackage/UI/bg.png", mrv::test::MakePng(4, 4));
    w.Add(AssetType::Sprite, "Assets/AssetsPackage/UI/bg.png",
          Record(SpriteData{"", {0, 0, 4, 4}, {0.5f, 0.5f}, 100}));
    auto b = AssetBundle::LoadFromMemory(Build(w));
    ASSERT_TRUE(b);
    auto tex = b->LoadAsset<Texture2D>("bg");
    auto sprite = b->LoadAsset<Sprite>("Assets/AssetsPackage/UI/bg.png");
    ASSERT_TRUE(tex);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture(), tex);
    EXPECT_EQ(b->LoadAsset("bg", AssetType::Sprite), sprite);
    // A path used by two entries is listed once.
    EXPECT_EQ(b->GetAllAssetNames(), std::vector<std::string>{"Assets/AssetsPackage/UI/bg.png"});
    EXPECT_EQ(b->LoadAllAssets(AssetType::Sprite).size(), 1u);
    // An unknown name and an empty name give a null result, not a failure of the bundle.
    EXPECT_FALSE(b->LoadAsset("nothing"));
    EXPECT_FALSE(b->LoadAsset(""));
}

TEST_F(BundleGood, ManifestDependenciesAreTransitiveAndCycleSafe) {
    AssetBundleManifest m(SmallManifest());
    EXPECT_EQ(m.GetDirectDependencies("a.assetbundle"), std::vector<std::string>{"b.assetbundle"});
    // From a the walk finds b, then c, then a again. The starting bundle is left out of its own
    // list although the ring leads back to it.
    EXPECT_EQ(m.GetAllDependencies("a.assetbundle"),
              (std::vector<std::string>{"b.assetbundle", "c.assetbundle"}));
    EXPECT_TRUE(m.GetAllDependencies("zzz").empty());
    EXPECT_EQ(m.GetAssetBundleHash("b.assetbundle"), Hash128::Compute(Bytes("b")));
    // An unknown bundle gives an invalid hash, which callers can tell from a real one by
    // isValid().
    EXPECT_FALSE(m.GetAssetBundleHash("zzz").isValid());
}

// ---- broken input

std::vector<uint8_t> OneAsset(AssetType t, const std::string& name, std::vector<uint8_t> payload) {
    ContainerWriter w;
    w.Add(t, name, std::move(payload));
    return Build(w);
}

// The byte patches below rely on this exact path, which is 28 characters long. The first entry
// starts at byte 32 with four bytes of type and name length, so the name is at 36, the payload
// offset at 64 and the payload size at 72. Changing the path moves the last two.
std::vector<uint8_t> GoodText() {
    return OneAsset(AssetType::TextAsset, "Assets/AssetsPackage/a.bytes", Bytes("hello"));
}

// Writes v in the machine's byte order through memcpy, so at need not be aligned. There is no
// bounds check: at plus the size of v must lie inside b. The type is spelled out at the calls
// because it sets how many bytes are overwritten.
template <class T>
void Put(std::vector<uint8_t>& b, size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

// One row of the table: make returns the whole damaged bundle, and error is searched for inside
// the message, so the rest of the wording may change.
struct BrokenCase {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
    const char* error;  // part of the message
};

using BundleBroken = Silence;

// Rows that expect a specific phrase also pin which check fires. Rows that expect only the asset
// path require the message to name the asset and leave the decoder's wording open.
TEST_F(BundleBroken, EveryMalformedBundleIsRefusedWithAReason) {
    const BrokenCase cases[] = {
        {"empty", [] { return std::vector<uint8_t>{}; }, "too short"},
        {"garbage", [] { return Bytes("this is not a bundle at all, but long enough"); }, "bad magic"},
        {"version",
         [] {
             auto b = GoodText();
             // Byte 8 holds the version, and the message must repeat the number found.
             Put<uint32_t>(b, 8, 99);
             return b;
         },
         "unsupported bundle version 99"},
        {"count too large",
         [] {
             auto b = GoodText();
             // A count of about a billion has to be refused by its size alone, before memory is
             // reserved for that many entries.
             Put<uint32_t>(b, 12, 1u << 30);
             return b;
         },
         "too many assets"},
        {"table size",
         [] {
             auto b = GoodText();
             Put<uint64_t>(b, 16, 1u << 20);
             return b;
         },
         "section sizes"},
        {"truncated file",
         [] {
             auto b = GoodText();
             // The sizes in the header must add up to the exact file length, so one byte less is
             // refused here and one byte more in the next row.
             b.pop_back();
             return b;
         },
         "section sizes"},
        {"extra byte",
         [] {
             auto b = GoodText();
             b.push_back(0);
             return b;
         },
         "section sizes"},
        {"unknown type",
         [] {
             auto b = GoodText();
             // Byte 32 is the type of the first entry.
             b[32] = 42;
             return b;
         },
         "unknown type 42"},
        {"payload outside",
         [] {
             auto b = GoodText();
             // Byte 72 is the payload size. The payload is the five bytes of "hello", so 1000
             // reaches past the end.
             Put<uint64_t>(b, 32 + 4 + 28 + 8, 1000);
             return b;
         },
         "outside the data"},
        {"offset overflow",
         [] {
             auto b = GoodText();
             // The largest offset plus the size 5 wraps round to 4, so a bounds check that simply
             // added the two would let it through.
             Put<uint64_t>(b, 32 + 4 + 28, ~uint64_t{0});
             return b;
         },
         "outside the data"},
        {"zero name",
         [] {
             auto b = GoodText();
             // Byte 34 holds the 16-bit name length of the first entry.
             Put<uint16_t>(b, 34, 0);
             return b;
         },
         "name length"},
        {"repeated name",
         [] {
             // The writer refuses repeats, so patch the second name into the first.
             ContainerWriter w;
             w.Add(AssetType::TextAsset, "Assets/A.bytes", Bytes("1"));
             w.Add(AssetType::TextAsset, "Assets/B.bytes", Bytes("2"));
             auto b = Build(w);
             // The first entry takes 4 + 14 + 8 + 8 bytes from byte 32 on, the second entry's type
             // and length take 4 more, and "Assets/" is 7 long: byte 77 is the B. It becomes a
             // small a, so the names also differ in case and the comparison must ignore that.
             b[32 + 4 + 14 + 8 + 8 + 4 + 7] = 'a';  // second entry: "Assets/a.bytes"
             return b;
         },
         "repeated"},
        {"broken png",
         [] {
             auto p = mrv::test::MakePng(4, 4);
             // Twenty bytes end inside the IHDR chunk, after the width and before the height.
             p.resize(20);
             return OneAsset(AssetType::Texture2D, "Assets/x.png", p);
         },
         "Assets/x.png"},
        {"huge png",
         [] {
             auto p = mrv::test::MakePng(1, 1);
             Put<uint32_t>(p, 16, 0x00010000);  // width 65536 (big-endian field, patched)
             return OneAsset(AssetType::Texture2D, "Assets/x.png", p);
         },
         "Assets/x.png"},
        {"png chunk past the end of the file",
         [] {
             // The chunk after IHDR (at 8 + 25) claims 2 GiB: refused before anything is sized by it.
             auto p = mrv::test::MakePng(4, 4);
             // Chunk lengths are big-endian, so these bytes read as 0x7FFFFFF0.
             p[33] = 0x7F, p[34] = 0xFF, p[35] = 0xFF, p[36] = 0xF0;
             return OneAsset(AssetType::Texture2D, "Assets/x.png", p);
         },
         "runs past the end"},
        {"png with an empty data chunk",
         [] {
             // IHDR, then an empty IDAT (length 0, its CRC), then IEND.
             auto p = mrv::test::MakePng(1, 1);
             // The signature takes 8 bytes and the IHDR chunk 25, so the first 33 bytes are kept.
             // The last 12 are IEND: length, type and CRC with no data.
             std::vector<uint8_t> out(p.begin(), p.begin() + 33);
             out.insert(out.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E});
             out.insert(out.end(), p.end() - 12, p.end());
             return OneAsset(AssetType::Texture2D, "Assets/x.png", out);
         },
         "empty PNG data chunk"},
        {"png without its end chunk",
         [] {
             auto p = mrv::test::MakePng(4, 4);
             // Dropping the 12 bytes of IEND leaves the image data whole, so only the missing end
             // can be the reason for refusal.
             p.resize(p.size() - 12);
             return OneAsset(AssetType::Texture2D, "Assets/x.png", p);
         },
         "cut short"},
        {"wav not riff", [] { return OneAsset(AssetType::AudioClip, "Assets/x.wav", Bytes("RIFX....WAVE")); },
         "Assets/x.wav"},
        {"wav 3 bytes per frame for 2 channels",
         [] {
             auto w = mrv::test::MakeWav(2, 8000, 2);
             // Byte 32 of this WAV layout is the low byte of the block size. Two channels of
             // 16-bit samples need 4 bytes a frame.
             w[32] = 3;
             return OneAsset(AssetType::AudioClip, "Assets/x.wav", w);
         },
         "block size"},
        // Counts past what the file holds once wrapped an allocation size in the old Ogg decoder.
        {"ogg claiming 0x20000001 comments",
         [] {
             return OneAsset(AssetType::AudioClip, "Assets/x.ogg",
                             mrv::test::FuzzSeed("fuzz_audio_clip", "comment_count_wrap.ogg"));
         },
         "Ogg"},
        {"ogg vendor text longer than the file",
         [] {
             return OneAsset(AssetType::AudioClip, "Assets/x.ogg",
                             mrv::test::FuzzSeed("fuzz_audio_clip", "vendor_length_wrap.ogg"));
         },
         "Ogg"},
        {"ogg cut after its first page",
         [] {
             auto o = mrv::test::FuzzSeed("fuzz_audio_clip", "bgm_head.ogg");
             // A first Vorbis page is 27 header bytes, one segment length and the 30-byte
             // identification packet, 58 in all, so the cut falls on the page boundary.
             o.resize(58);
             return OneAsset(AssetType::AudioClip, "Assets/x.ogg", o);
         },
         "Ogg"},
        {"prefab truncated",
         [] {
             auto r = Record(TwoNodePrefab());
             r.resize(r.size() - 3);
             return OneAsset(AssetType::Prefab, "Assets/p.prefab", r);
         },
         "prefab"},
        {"prefab trailing",
         [] {
             auto r = Record(TwoNodePrefab());
             r.push_back(1);
             return OneAsset(AssetType::Prefab, "Assets/p.prefab", r);
         },
         "trailing"},
        {"prefab forged count",
         [] {
             auto r = Record(TwoNodePrefab());
             // The record begins with its node count. A claim of 90000 nodes must be checked
             // against the bytes left, since the record holds two.
             Put<uint32_t>(r, 0, 90000);
             return OneAsset(AssetType::Prefab, "Assets/p.prefab", r);
         },
         "exceeds"},
        {"prefab bad parent",
         [] {
             auto p = TwoNodePrefab();
             // Node 1 names itself as parent, which would make a loop instead of a tree.
             p.nodes[1].parent = 1;
             return OneAsset(AssetType::Prefab, "Assets/p.prefab", Record(p));
         },
         "bad parent"},
        {"prefab ref outside",
         [] {
             auto p = TwoNodePrefab();
             // fields[1] is the owner reference. Index 5 is out of range for two nodes.
             p.nodes[1].components[0].fields[1].second = FieldValue::Object(5);
             return OneAsset(AssetType::Prefab, "Assets/p.prefab", Record(p));
         },
         "refers outside"},
        {"animation truncated",
         [] {
             AnimationClipData a;
             a.curves.push_back({"", "x", {{0, 1, 0, 0}}});
             auto r = Record(a);
             r.pop_back();
             return OneAsset(AssetType::AnimationClip, "Assets/a.anim", r);
         },
         "Assets/a.anim"},
        {"material bad kind",
         [] {
             MaterialData m;
             m.shaderName = "S";
             m.properties["_C"].number = 1;
             auto r = Record(m);
             // The record ends with the kind byte of its one property and the four bytes of the
             // number, so the fifth byte from the end is the kind.
             r[r.size() - 5] = 9;
             return OneAsset(AssetType::Material, "Assets/m.mat", r);
         },
         "kind"},
        {"mesh index outside",
         [] {
             MeshData m;
             m.vertices = {{0, 0, 0}};
             // With one vertex, 0 is the only usable index.
             m.subMeshes = {{0, 0, 1}};
             return OneAsset(AssetType::Mesh, "Assets/m.mesh", Record(m));
         },
         "Assets/m.mesh"},
        {"sprite without texture",
         [] {
             // The empty path points at a texture under the sprite's own name, and this bundle has
             // none.
             return OneAsset(AssetType::Sprite, "Assets/s.png",
                             Record(SpriteData{"", {0, 0, 1, 1}, {}, 100}));
         },
         "lacks"},
        {"sprite outside texture",
         [] {
             ContainerWriter w;
             w.Add(AssetType::Texture2D, "Assets/s.png", mrv::test::MakePng(2, 2));
             // The rectangle starts at 1 and is 2 wide, so it reaches 3 in a texture 2 pixels
             // wide.
             w.Add(AssetType::Sprite, "Assets/s.png", Record(SpriteData{"", {1, 1, 2, 2}, {}, 100}));
             return Build(w);
         },
         "outside its texture"},
        {"sprite nan",
         [] {
             SpriteData s;
             // The bundle has no texture either, so the expected message also shows that the
             // number check comes before the texture lookup.
             s.rect.width = std::nanf("");
             return OneAsset(AssetType::Sprite, "Assets/s.png", Record(s));
         },
         "non-finite"},
        {"manifest unknown dependency",
         [] {
             ManifestData m;
             m.bundles.push_back({"a", {}, {"zz"}});
             return OneAsset(AssetType::Manifest, "AssetBundleManifest", Record(m));
         },
         "bad dependency"},
        {"manifest repeated bundle",
         [] {
             ManifestData m;
             m.bundles.push_back({"a", {}, {}});
             m.bundles.push_back({"a", {}, {}});
             return OneAsset(AssetType::Manifest, "AssetBundleManifest", Record(m));
         },
         "repeated bundle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(AssetBundle::LoadFromMemory(c.make(), error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Cuts a bundle of four asset kinds at each length from 0 to one byte short of the whole, so the
// cut falls in the header, the table and the payloads in turn.
TEST_F(BundleBroken, EveryPrefixOfAGoodBundleIsRefused) {
    ContainerWriter w;
    w.Add(AssetType::TextAsset, "Assets/AssetsPackage/a.bytes", Bytes("abc"));
    w.Add(AssetType::Texture2D, "Assets/AssetsPackage/b.png", mrv::test::MakePng(3, 3));
    w.Add(AssetType::Prefab, "Assets/AssetsPackage/c.prefab", Record(TwoNodePrefab()));
    w.Add(AssetType::Manifest, "AssetBundleManifest", Record(SmallManifest()));
    auto good = Build(w);
    // Without this check the loop would pass for a bundle that was bad from the start.
    ASSERT_TRUE(AssetBundle::LoadFromMemory(good));
    for (size_t n = 0; n < good.size(); ++n) {
        std::string error;
        ASSERT_FALSE(AssetBundle::LoadFromMemory(std::span<const uint8_t>(good).first(n), error)) << n;
        EXPECT_FALSE(error.empty());
    }
}

// Names are compared without regard to case, but only within one type, and an empty name is
// refused. This mirrors the loader's checks.
TEST(BundleWriter, RefusesWhatTheReaderWouldRefuse) {
    std::vector<uint8_t> out;
    std::string error;
    ContainerWriter repeat;
    repeat.Add(AssetType::TextAsset, "Assets/a.bytes", {});
    repeat.Add(AssetType::TextAsset, "assets/A.BYTES", {});
    EXPECT_FALSE(repeat.Build(out, error));
    EXPECT_NE(error.find("repeated"), std::string::npos);
    ContainerWriter empty;
    empty.Add(AssetType::TextAsset, "", {});
    EXPECT_FALSE(empty.Build(out, error));
    ContainerWriter same;  // the same name with two types is fine (a PNG's texture and sprite)
    same.Add(AssetType::TextAsset, "Assets/a", {});
    same.Add(AssetType::Mesh, "Assets/a", Record(MeshData{}));
    EXPECT_TRUE(same.Build(out, error)) << error;
    std::vector<uint8_t> again;
    // A second Build must give identical bytes, so building neither uses up the writer nor adds
    // anything that varies between runs.
    EXPECT_TRUE(same.Build(again, error));
    EXPECT_EQ(out, again);
}

// ---- asynchronous creation and reads, unloading

class BundleAsync : public Silence {
  protected:
    // Polls as the frame loop does until `done`; the worker finishes in a bounded number of polls.
    static bool PollUntil(const std::function<bool()>& done) {
        // Sleeps at most 20000 times for at least 200 microseconds, so a stuck request fails after
        // some seconds instead of hanging the test. done is asked again after the poll to avoid a
        // needless sleep.
        for (int i = 0; i < 20000 && !done(); ++i) {
            BackgroundPoll::PollAll();
            if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
};

TEST_F(BundleAsync, CreationCompletesAtALaterPollWithItsCallback) {
    auto bytes = GoodText();
    auto req = AssetBundle::LoadFromMemoryAsync(bytes);
    // This cannot race with the worker: a request becomes done in a poll, and none has run yet.
    EXPECT_FALSE(req->isDone());
    int calls = 0;
    req->OnCompleted([&](AssetBundleCreateRequest& r) {
        ++calls;
        EXPECT_TRUE(r.assetBundle());
    });
    ASSERT_TRUE(PollUntil([&] { return req->isDone(); }));
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(req->assetBundle());
    EXPECT_EQ(req->assetBundle()->LoadAsset<TextAsset>("a")->text(), "hello");
    int late = 0;
    req->OnCompleted([&](AssetBundleCreateRequest&) { ++late; });
    // A callback added after completion runs at once inside OnCompleted, with no further poll.
    EXPECT_EQ(late, 1);

    // The text is 33 bytes, long enough to get past the length check and reach the magic check.
    auto bad = AssetBundle::LoadFromMemoryAsync(Bytes("garbage garbage garbage garbage!!"));
    ASSERT_TRUE(PollUntil([&] { return bad->isDone(); }));
    EXPECT_FALSE(bad->assetBundle());
    EXPECT_NE(bad->error().find("bad magic"), std::string::npos);
}

TEST_F(BundleAsync, DroppedCreationIsHarmless) {
    { auto req = AssetBundle::LoadFromMemoryAsync(GoodText()); }
    // The first request is gone before any poll, perhaps with its work still under way. Polling
    // for this second one shows that the leftover job neither crashes nor blocks later ones.
    auto keep = AssetBundle::LoadFromMemoryAsync(GoodText());
    ASSERT_TRUE(PollUntil([&] { return keep->isDone(); }));
}

TEST_F(BundleAsync, ReadsCompleteAtTheNextPollWithTheSameObjects) {
    ContainerWriter w;
    w.Add(AssetType::TextAsset, "Assets/AssetsPackage/X/a.lua.bytes", Bytes("A"));
    w.Add(AssetType::TextAsset, "Assets/AssetsPackage/X/b.bytes", Bytes("B"));
    auto b = AssetBundle::LoadFromMemory(Build(w));
    ASSERT_TRUE(b);
    auto one = b->LoadAssetAsync("Assets/AssetsPackage/X/a.lua.bytes");
    auto all = b->LoadAllAssetsAsync();
    auto none = b->LoadAssetAsync("missing");
    EXPECT_FALSE(one->isDone());
    EXPECT_FALSE(all->isDone());
    BackgroundPoll::PollAll();
    // One poll completes all three reads, including the one whose name does not exist; that one is
    // done with a null asset.
    ASSERT_TRUE(one->isDone() && all->isDone() && none->isDone());
    EXPECT_EQ(one->asset(), b->LoadAsset("a.lua"));
    ASSERT_EQ(all->allAssets().size(), 2u);
    EXPECT_EQ(all->allAssets()[1], b->LoadAsset("b"));
    EXPECT_FALSE(none->asset());
}

TEST_F(BundleAsync, UnloadKeepsOrDestroysLoadedObjects) {
    auto keepBundle = AssetBundle::LoadFromMemory(GoodText());
    auto kept = keepBundle->LoadAsset("a");
    auto pending = keepBundle->LoadAssetAsync("a");
    keepBundle->Unload(false);
    // An unloaded bundle tests as false, yet calls through the same Ref still work and return
    // empty results.
    EXPECT_FALSE(keepBundle);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(keepBundle->LoadAsset("a"));
    EXPECT_TRUE(keepBundle->GetAllAssetNames().empty());
    BackgroundPoll::PollAll();
    EXPECT_TRUE(pending->isDone());
    // A read that was waiting when the bundle was unloaded still completes, so its waiter is not
    // left hanging. It gives no asset, even though the object loaded earlier is alive.
    EXPECT_FALSE(pending->asset());

    auto dropBundle = AssetBundle::LoadFromMemory(GoodText());
    auto dropped = dropBundle->LoadAsset("a");
    dropBundle->Unload(true);
    // Unload(true) destroys the object although this Ref is still held, so the Ref turns false.
    EXPECT_FALSE(dropped);
    dropBundle->Unload(true);  // twice is harmless
}

}  // namespace
