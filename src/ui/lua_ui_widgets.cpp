/*
 * Exposes the UI components to Lua by describing each class to a binding registry under its script
 * name. RegisterUiWidgets runs three register functions and then NoteUiWidgets, which names the
 * same classes again to attach their texts. Scroll list entries need a translation step:
 * LuaListData carries a script value through the C++ list, FromLua wraps values on the way in and
 * ToLua unwraps them on the way out. BaseScrollList is described before the three lists that name
 * it as their base.
 */
#include "ui/lua_ui_widgets.h"

#include "binding/binding.h"
#include "engine/ui/graphic.h"
#include "ui/effects/gradient_text.h"
#include "ui/effects/html_color.h"
#include "ui/effects/input_length_limit.h"
#include "ui/frame_anim.h"
#include "ui/layout/rect_adapters.h"
#include "ui/lua_ui_widgets_notes.h"
#include "ui/scroll_list/com_scroll_lists.h"
#include "ui/trailing_effect.h"

namespace mrv {

namespace {

using engine::Ref;

// Entry data from Lua: any value; numbers and strings compare by value, tables and objects by identity.
class LuaListData : public ScrollListData {
  public:
    explicit LuaListData(binding::LuaRef r) : ref(std::move(r)) {}
    bool Equals(const ScrollListData& other) const override {
        auto* o = dynamic_cast<const LuaListData*>(&other);
        if (!o) {
            // Entries with plain integer data match Lua numbers too. Both 3 and 3.0 equal an entry
            // of value 3; the string "3" does not, because the type is tested before the
            // conversion.
            auto* i = dynamic_cast<const ScrollListInt*>(&other);
            return i && ref.Type() == LUA_TNUMBER && ref.As<double>() == static_cast<double>(i->value);
        }
        lua_State* L = ref.State();
        // Both values must sit on one stack for lua_rawequal, so references from different states
        // are unequal, and so are two references without a state.
        if (!L || L != o->ref.State()) return false;
        ref.Push(L);
        o->ref.Push(L);
        // Raw equality ignores an __eq metamethod, so no script code runs during the comparison
        // and two tables with the same contents stay different. The pop below removes both pushed
        // values and leaves the stack as it was.
        bool same = lua_rawequal(L, -1, -2);
        lua_pop(L, 2);
        return same;
    }
    // The script value itself; ToLua hands back this same reference, so a table keeps its identity
    // on the way through the list.
    binding::LuaRef ref;
};

// Each call makes a new entry object, so one table added twice gives two entries that compare
// equal.
ScrollListDataPtr FromLua(const binding::LuaRef& r) {
    return std::make_shared<LuaListData>(r);
}

// Undoes FromLua. A dynamic_cast of a null pointer gives null, so an entry without data falls
// through to the empty reference, like data of an unknown kind.
binding::LuaRef ToLua(lua_State* L, const ScrollListDataPtr& d) {
    if (auto* l = dynamic_cast<const LuaListData*>(d.get())) return l->ref;
    if (auto* i = dynamic_cast<const ScrollListInt*>(d.get())) {
        // The integer has to pass over the stack to become a reference. The pop balances the push,
        // so a loop such as the one in GetDatasCopy does not grow the stack.
        lua_pushinteger(L, static_cast<lua_Integer>(i->value));  // [-0, +1]
        auto r = binding::LuaRef::FromStack(L, -1);
        lua_pop(L, 1);
        return r;
    }
    return {};
}

// Names and values are paired by hand: a new enumerator has no script name until it gets a row
// here.
constexpr binding::EnumName<EKeepPaddingType> kKeepNames[] = {
    {"NONE", EKeepPaddingType::NONE}, {"START", EKeepPaddingType::START}, {"END", EKeepPaddingType::END}};
constexpr binding::EnumName<EGridConstraint> kConstraintNames[] = {
    {"FLEXIBLE", EGridConstraint::FLEXIBLE},
    {"FIXED_COLUMN_COUNT", EGridConstraint::FIXED_COLUMN_COUNT},
    {"FIXED_ROW_COUNT", EGridConstraint::FIXED_ROW_COUNT}};
// These names stand for the values 1 to 4, the numbers GetSplitName takes as a plain int.
constexpr binding::EnumName<SplitType> kSplitNames[] = {{"ASCII", SplitType::ASCII},
                                                        {"GB", SplitType::GB},
                                                        {"Unicode", SplitType::Unicode},
                                                        {"UTF8", SplitType::UTF8}};

// Describes one authored list component. The settings type is read from the component's own layout
// pointer: declval names a C without making one, and element_type is what the pointer points to,
// so the setter accepts just the settings that fit C. The template keyword before Base is needed
// because the type of the chain depends on C.
template <class C>
void RegisterCom(binding::Registry& r, const char* name) {
    using Settings = typename decltype(std::declval<C&>().layout)::element_type;
    r.Class<C>(name)
        .template Base<engine::Behaviour>()
        .Creatable()
        .Property(
            "itemPrefab", [](const C& c) { return c.itemPrefab; },
            [](C& c, const Ref<engine::GameObject>& g) { c.itemPrefab = g; })
        .Property(
            "layout", [](const C& c) { return c.layout; },
            [](C& c, const std::shared_ptr<Settings>& l) { c.layout = l; })
        .Method("GetList", [](C& c) { return c.GetList(); });
}

// Members common to the three list types are bound once, on BaseScrollList; the concrete lists add
// only their settings and, for the grid, its cell figures.
void RegisterScrollLists(binding::Registry& r) {
    r.Enum<EKeepPaddingType>("EKeepPaddingType", kKeepNames);
    r.Enum<EGridConstraint>("EGridConstraint", kConstraintNames);
    // data has a getter and no setter, so a script can read an entry's value through the view but
    // not replace it there.
    r.Class<ScrollListItem>("ScrollListItem")
        .Base<engine::Behaviour>()
        .Creatable()
        .Field("rectTransform", &ScrollListItem::rectTransform)
        .Field("isFresh", &ScrollListItem::isFresh)
        .Field("index", &ScrollListItem::index)
        .Property("data", [](const ScrollListItem& i, lua_State* L) { return ToLua(L, i.data); })
        .Property("width", &ScrollListItem::width, &ScrollListItem::SetWidth)
        .Property("height", &ScrollListItem::height, &ScrollListItem::SetHeight);
    r.Class<ScrollListAdapter>("ScrollListAdapter")
        .Base<engine::Behaviour>()
        .Creatable()
        .Event("onUpdate", &ScrollListAdapter::onUpdate);

    // The empty constructor lets a script make the settings first and fill in the fields
    // afterwards. Each list type has its own settings class, the one its Factory takes.
    r.Class<VerticalLayoutSettings>("VerticalLayoutSettings")
        .Constructor<>()
        .Field("paddingTop", &VerticalLayoutSettings::paddingTop)
        .Field("paddingBottom", &VerticalLayoutSettings::paddingBottom)
        .Field("gap", &VerticalLayoutSettings::gap);
    r.Class<HorizontalLayoutSettings>("HorizontalLayoutSettings")
        .Constructor<>()
        .Field("paddingLeft", &HorizontalLayoutSettings::paddingLeft)
        .Field("paddingRight", &HorizontalLayoutSettings::paddingRight)
        .Field("gap", &HorizontalLayoutSettings::gap);
    r.Class<GridLayoutSettings>("GridLayoutSettings")
        .Constructor<>()
        .Field("paddingLeft", &GridLayoutSettings::paddingLeft)
        .Field("paddingRight", &GridLayoutSettings::paddingRight)
        .Field("paddingTop", &GridLayoutSettings::paddingTop)
        .Field("paddingBottom", &GridLayoutSettings::paddingBottom)
        .Field("gapX", &GridLayoutSettings::gapX)
        .Field("gapY", &GridLayoutSettings::gapY)
        .Field("constraint", &GridLayoutSettings::constraint)
        .Field("constraintCount", &GridLayoutSettings::constraintCount);

    // No constructor or factory is bound here; scripts make the concrete lists instead. The
    // internal containers are exposed only as int counts, and methods that pass entry data go
    // through lambdas that convert it with FromLua or ToLua.
    r.Class<BaseScrollList>("BaseScrollList")
        .Summary("A recycling scroll list: views only for the visible entries, laid out once per frame.")
        .Field("recycleCountLimit", &BaseScrollList::recycleCountLimit)
        .Field("onItemBeforeReuse", &BaseScrollList::onItemBeforeReuse)
        .Field("onRenderItem", &BaseScrollList::onRenderItem)
        .Field("onRebuildContent", &BaseScrollList::onRebuildContent)
        .Field("onRefresh", &BaseScrollList::onRefresh)
        .Field("contentRenderStartPos", &BaseScrollList::contentRenderStartPos)
        .Field("lastStartIndex", &BaseScrollList::lastStartIndex)
        .Field("viewportSize", &BaseScrollList::viewportSize)
        .Field("scrollPos", &BaseScrollList::scrollPos)
        .Field("itemDefaultfSize", &BaseScrollList::itemDefaultfSize)
        .Field("scrollRect", &BaseScrollList::scrollRect)
        .Field("content", &BaseScrollList::content)
        .Field("itemPrefab", &BaseScrollList::itemPrefab)
        .Property("ItemCount", &BaseScrollList::ItemCount)
        .Property("ContentWidth", &BaseScrollList::ContentWidth)
        .Property("ContentHeight", &BaseScrollList::ContentHeight)
        .Property("showingCount",
                  [](const BaseScrollList& l) { return static_cast<int>(l._showingItems.size()); })
        .Property("recycledCount",
                  [](const BaseScrollList& l) { return static_cast<int>(l._recycledItems.size()); })
        .Property("createdCount", &BaseScrollList::createdCount)
        .Property("maxAliveCount", &BaseScrollList::maxAliveCount)
        .Note("createdCount", "How many item views the list has created so far.", {}, "the count.")
        .Note("maxAliveCount", "The most item views (showing and idle) that existed at once.", {},
              "the count.")
        .Method("GetDistanceToEnd", &BaseScrollList::GetDistanceToEnd)
        .Method("GetDatasCopy",
                [](const BaseScrollList& l, lua_State* L) {
                    // The array is new but the values are the originals: changing the array leaves
                    // the list alone, while changing a table inside it changes that entry's data.
                    std::vector<binding::LuaRef> out;
                    for (const auto& d : l.GetDatasCopy()) out.push_back(ToLua(L, d));
                    return out;
                })
        .Method("ScrollToItem", &BaseScrollList::ScrollToItem)
        .Method("ScrollToPosition", &BaseScrollList::ScrollToPosition)
        .Method("AddRange",
                [](BaseScrollList& l, const std::vector<binding::LuaRef>& items) {
                    // Every value is wrapped before the list is touched, so the list sees a single
                    // AddRange call with the order of the Lua array kept.
                    std::vector<ScrollListDataPtr> d;
                    for (const auto& i : items) d.push_back(FromLua(i));
                    l.AddRange(d);
                })
        .Method("Add", [](BaseScrollList& l, const binding::LuaRef& d) { l.Add(FromLua(d)); })
        .Method("SetItemCount", &BaseScrollList::SetItemCount)
        .Method("Insert",
                [](BaseScrollList& l, int index, const binding::LuaRef& d) { l.Insert(index, FromLua(d)); })
        .Method("Remove", [](BaseScrollList& l, const binding::LuaRef& d) { return l.Remove(FromLua(d)); })
        .Method("RemoveAt", &BaseScrollList::RemoveAt)
        .Method("Clear", &BaseScrollList::Clear)
        .Method("MarkDirty",
                [](BaseScrollList& l, bool resize, std::optional<EKeepPaddingType> keep) {
                    // The optional argument lets a script call MarkDirty(true) alone, which then
                    // means NONE.
                    l.MarkDirty(resize, keep.value_or(EKeepPaddingType::NONE));
                })
        .Method("GetCellByIdx", &BaseScrollList::GetCellByIdx)
        .Method("CheckItemShowing", &BaseScrollList::CheckItemShowing)
        .Method("Update", &BaseScrollList::Update)
        .Method("Destroy", &BaseScrollList::Destroy);
    using SR = const Ref<engine::ScrollRect>&;
    using GO = const Ref<engine::GameObject>&;
    // The factory returns a shared_ptr, so the script and any C++ holder share ownership of one
    // list. SR and GO only shorten the parameter types.
    r.Class<VerticalScrollList>("VerticalScrollList")
        .Base<BaseScrollList>()
        .Factory([](SR s, GO p, const std::shared_ptr<VerticalLayoutSettings>& l) {
            return std::make_shared<VerticalScrollList>(s, p, l);
        })
        .Field("layoutSettings", &VerticalScrollList::layoutSettings);
    r.Class<HorizontalScrollList>("HorizontalScrollList")
        .Base<BaseScrollList>()
        .Factory([](SR s, GO p, const std::shared_ptr<HorizontalLayoutSettings>& l) {
            return std::make_shared<HorizontalScrollList>(s, p, l);
        })
        .Field("layoutSettings", &HorizontalScrollList::layoutSettings);
    // The row and column counts and the two pitches let a script work out where a cell lies: with
    // a pitch of 110, column 2 starts 220 after column 0.
    r.Class<GridScrollList>("GridScrollList")
        .Base<BaseScrollList>()
        .Factory([](SR s, GO p, const std::shared_ptr<GridLayoutSettings>& l) {
            return std::make_shared<GridScrollList>(s, p, l);
        })
        .Field("layoutSettings", &GridScrollList::layoutSettings)
        .Field("rowCount", &GridScrollList::rowCount)
        .Field("colCount", &GridScrollList::colCount)
        .Field("_bigW", &GridScrollList::_bigW)
        .Field("_bigH", &GridScrollList::_bigH);
    // The type argument and the string must name the same component, since NoteCom uses the same
    // pair later.
    RegisterCom<ComVerticalScrollList>(r, "ComVerticalScrollList");
    RegisterCom<ComHorizontalScrollList>(r, "ComHorizontalScrollList");
    RegisterCom<ComGridScrollList>(r, "ComGridScrollList");
}

// Besides the visual effects, this also describes the input trimmer, the two layout helpers and
// the atlas keeper.
void RegisterEffects(binding::Registry& r) {
    r.Enum<SplitType>("SplitType", kSplitNames);
    r.Class<GradientTextH>("GradientTextH")
        .Base<engine::BaseMeshEffect>()
        .Creatable()
        .Summary("Horizontal two-colour gradient on the text's mesh.")
        .Field("leftColor", &GradientTextH::leftColor)
        .Field("rightColor", &GradientTextH::rightColor)
        .Field("animationAlpha", &GradientTextH::animationAlpha)
        .Field("txt", &GradientTextH::txt)
        .Method("SetColor", &GradientTextH::SetColor);
    r.Class<GradientTextV>("GradientTextV")
        .Base<engine::BaseMeshEffect>()
        .Creatable()
        .Summary("Vertical two-colour gradient on the text's mesh.")
        .Field("topColor", &GradientTextV::topColor)
        .Field("bottomColor", &GradientTextV::bottomColor)
        .Field("animationAlpha", &GradientTextV::animationAlpha)
        .Field("txt", &GradientTextV::txt)
        .Method("SetColor", &GradientTextV::SetColor);
    // The SplitNameBy methods take their text as an argument, so a script can try a rule without
    // changing the field.
    r.Class<InputLengthLimit>("InputLengthLimit")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary("Trims an input field's text to a budget in which wide characters count twice.")
        .Field("m_SplitType", &InputLengthLimit::m_SplitType)
        .Field("input", &InputLengthLimit::input)
        .Field("limieCount", &InputLengthLimit::limieCount)
        .Method("Check", &InputLengthLimit::Check)
        .Method("GetSplitName", &InputLengthLimit::GetSplitName)
        .Method("SplitNameByASCII", &InputLengthLimit::SplitNameByASCII)
        .Method("SplitNameByGB", &InputLengthLimit::SplitNameByGB)
        .Method("SplitNameByUnicode", &InputLengthLimit::SplitNameByUnicode)
        .Method("SplitNameByUTF8", &InputLengthLimit::SplitNameByUTF8);
    // No members are bound, as the whole work happens in Start; a script can influence it only by
    // what it sets on the object before then.
    r.Class<RectFullScreen>("RectFullScreen")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary(
            "On start, makes its rectangle cover the whole canvas, keeping its aspect ratio (overflowing one "
            "way).");
    r.Class<RectAutoSizePercent>("RectAutoSizePercent")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary("On start, scales its rectangle's position and size by the canvas size over 1334 x 750.");
    r.Class<SpriteAtlasBinder>("SpriteAtlasBinder")
        .Base<engine::Behaviour>()
        .Creatable()
        .Field("binderAtlas", &SpriteAtlasBinder::binderAtlas)
        .Method("GetAtlas", &SpriteAtlasBinder::GetAtlas);
}

void RegisterAnimations(binding::Registry& r) {
    // The callback of PlayOnce is taken by value and moved on until it rests in end_func. The
    // playback state is bound as plain fields, so writing index shows nothing by itself: set to 3,
    // the next advance shows frame 4 if there is one.
    r.Class<FrameAnim>("FrameAnim")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary("A flip-book on the sprite renderer of its object, looping or once with an end callback.")
        .Field("anims", &FrameAnim::anims)
        .Field("duration", &FrameAnim::duration)
        .Field("is_loop", &FrameAnim::is_loop)
        .Field("play_onwake", &FrameAnim::play_onwake)
        .Field("is_playing", &FrameAnim::is_playing)
        .Field("play_time", &FrameAnim::play_time)
        .Field("img", &FrameAnim::img)
        .Field("index", &FrameAnim::index)
        .Field("end_func", &FrameAnim::end_func)
        .Method("PlayOnce", [](FrameAnim& a, std::function<void()> cb) { a.PlayOnce(std::move(cb)); })
        .Method("PlayLoop", &FrameAnim::PlayLoop)
        .Method("AddSpriteFrames", [](FrameAnim& a, const std::vector<binding::LuaRef>& items, lua_State* L) {
            // Anything that is not a sprite becomes an empty frame.
            std::vector<Ref<engine::Object>> objs;
            for (const auto& i : items) {
                // Declared inside the loop so that a throwing conversion leaves it empty instead
                // of holding the previous sprite.
                Ref<engine::Object> o;
                try {
                    o = i.As<Ref<engine::Sprite>>();
                } catch (const std::exception&) {
                }
                // Runs for failed elements too, which keeps the positions: {a, 5, b} gives three
                // frames with the middle one empty.
                objs.push_back(o);
            }
            a.AddSpriteFrames(objs);
        });
    r.Ensure<std::queue<Ref<engine::GameObject>>>();  // named Queue<Engine.GameObject> in the pools' type
    // SnapGameObjectPools is bound read-only, so a script cannot put another map in its place.
    r.Class<TrailingEffect>("TrailingEffect")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary("Fading afterimages of the mesh parts under the object, pooled per direction.")
        .Field("IsTrailing", &TrailingEffect::IsTrailing)
        .Field("timeSnap", &TrailingEffect::timeSnap)
        .Field("offsetTime", &TrailingEffect::offsetTime)
        .Field("showTime", &TrailingEffect::showTime)
        .Field("direction", &TrailingEffect::direction)
        .Field("color", &TrailingEffect::color)
        .Field("blackcolor", &TrailingEffect::blackcolor)
        .Field("meshrenderers", &TrailingEffect::meshrenderers)
        .Field("SnapPool", &TrailingEffect::SnapPool)
        .ReadOnlyField("SnapGameObjectPools", &TrailingEffect::SnapGameObjectPools)
        .Property("poolCount",
                  [](const TrailingEffect& t) { return static_cast<int>(t.SnapGameObjectPools.size()); })
        .Method("HasPool",
                [](const TrailingEffect& t, int dir) { return t.SnapGameObjectPools.count(dir) > 0; })
        .Method("GetPoolSize",
                [](const TrailingEffect& t, int dir) {
                    // find adds no pool for an unknown direction, whereas operator[] would insert
                    // one and cannot be used on a const map.
                    auto it = t.SnapGameObjectPools.find(dir);
                    // 0 stands for an absent pool as well as an empty one; HasPool tells them
                    // apart.
                    return it == t.SnapGameObjectPools.end() ? 0 : static_cast<int>(it->second.size());
                })
        .Property("fadingCount", &TrailingEffect::fadingCount)
        .Method("InitTrail", &TrailingEffect::InitTrail)
        .Method("ClearSnapPools", &TrailingEffect::ClearSnapPools)
        .Method("SnapShotMesh", &TrailingEffect::SnapShotMesh);
}

}  // namespace

// The notes go last, after the classes they name are described. A new widget needs a place in one
// of the three register functions and, for its texts, under NoteUiWidgets.
void RegisterUiWidgets(binding::Registry& r) {
    RegisterScrollLists(r);
    RegisterEffects(r);
    RegisterAnimations(r);
    NoteUiWidgets(r);
}

}  // namespace mrv
