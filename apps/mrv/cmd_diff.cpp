// mrv diff OLD NEW: what players of OLD download to reach NEW (two server version folders or packages):
// changed, added and removed bundles, the download size, and which of it is the background set; with NEW's
// delta catalogue, each file's compressed and patch sizes and what a player of OLD fetches with them.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "apps/mrv/command_output.h"
#include "apps/mrv/commands.h"
#include "apps/mrv/support/bundle_catalog.h"
#include "assetbundles/delta_catalogue.h"

namespace mrv::app {

void AddDiffCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("diff",
                                   "compare two built versions: changed bundles, download size, "
                                   "background set");
    auto from = std::make_shared<std::string>(), to = std::make_shared<std::string>();
    cmd->add_option("OLD", *from, "the older server version folder (or package folder)")->required();
    cmd->add_option("NEW", *to, "the newer one")->required();
    cmd->callback([from, to] {
        Catalog a, b;
        std::string error;
        // The second catalogue is read only if the first succeeded, so error holds the message of
        // the one that failed.
        if (!ReadCatalog(*from, a, error) || !ReadCatalog(*to, b, error)) CommandFailed("diff", error);
        DeltaCatalogue delta;
        {
            // The delta catalogue is optional: if the file does not open, the stream tests false
            // and nothing is printed. One that opens but does not parse is reported, and the
            // comparison goes on.
            std::ifstream in(b.root / kDeltaCatalogueName, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (in && !ReadDeltaCatalogue(text, delta, &error))
                std::printf("%s unreadable: %s\n", kDeltaCatalogueName, error.c_str());
        }
        // fore and back add up whole file sizes, split by the background flag; fetched adds up the
        // cheapest listed form chosen below.
        uint64_t fore = 0, back = 0, fetched = 0;
        int changed = 0, added = 0, removed = 0;
        for (const auto& [name, e] : b.entries) {
            auto old = a.entries.find(name);
            const char* what = nullptr;
            if (old == a.entries.end())
                what = "added  ", ++added;
            else if (old->second.md5 != e.md5)
                what = "changed", ++changed;
            // Same name and same md5 means the player already has the file, so it costs nothing
            // and is not listed.
            if (!what) continue;
            (e.flag ? back : fore) += e.size;
            std::string forms;
            uint64_t cost = e.size;
            // A delta entry counts only if its md5 matches the catalogue's, since otherwise it
            // describes other content under the same name.
            if (const DeltaEntry* d = delta.Find(name); d && d->md5 == e.md5) {
                if (d->zsize > 0) {
                    forms += ", compressed " + HumanBytes(static_cast<uint64_t>(d->zsize));
                    cost = static_cast<uint64_t>(d->zsize);
                }
                // A patch needs the md5 of the old file, so an added file has none. Where a patch
                // exists it replaces the compressed cost: size 1000, compressed 400 and patch 50
                // add 1000 to the whole size but 50 to fetched.
                const DeltaPatch* p = old == a.entries.end() ? nullptr : d->PatchFrom(old->second.md5);
                if (p) {
                    forms += ", patch " + HumanBytes(static_cast<uint64_t>(p->size));
                    cost = static_cast<uint64_t>(p->size);
                }
            }
            fetched += cost;
            std::printf("%s %s (%s) %s%s%s\n", what, b.LogicalOrFile(name).c_str(), name.c_str(),
                        HumanBytes(e.size).c_str(), forms.c_str(), e.flag ? ", background" : "");
        }
        // The loop above walks NEW and cannot see names that exist only in OLD, so a second pass
        // finds them. Removed files add nothing to the download.
        for (const auto& [name, e] : a.entries)
            if (!b.entries.count(name)) {
                ++removed;
                std::printf("removed %s (%s)\n", a.LogicalOrFile(name).c_str(), name.c_str());
            }
        std::printf("%d changed, %d added, %d removed; download %s before play, %s in the background\n",
                    changed, added, removed, HumanBytes(fore).c_str(), HumanBytes(back).c_str());
        if (!delta.Empty())
            std::printf("with %s: %s fetched in all (%s whole)\n", kDeltaCatalogueName,
                        HumanBytes(fetched).c_str(), HumanBytes(fore + back).c_str());
    });
}

}  // namespace mrv::app
