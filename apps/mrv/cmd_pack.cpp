// mrv pack: builds the content bundles of a source folder into the package folder and the update server
// folder (see docs/pack.md).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "apps/mrv/command_output.h"
#include "apps/mrv/commands.h"
#include "apps/mrv/support/host_checks.h"
#include "assetbundles/pack/pack_builder.h"

namespace mrv::app {

namespace {

// Redraws one progress line on stderr. The carriage return goes back to the line's start, and the
// name is padded to 40 characters so that a short name wipes out a longer one before it. With done
// 5 of 20, 30 * 5 / 20 gives 7 filled cells and 23 dashes.
void DrawBar(std::size_t done, std::size_t total, const std::string& name) {
    constexpr int kWidth = 30;
    // A total of zero counts as finished and gives a full bar, which also keeps the division from
    // running on zero.
    int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kWidth, '-');
    // A name over 40 characters keeps its last 37 behind three dots, so it fills the column
    // exactly and the file's end stays readable.
    std::string shown = name.size() > 40 ? "..." + name.substr(name.size() - 37) : name;
    std::fprintf(stderr, "\r[%s] %zu/%zu %-40s", bar.c_str(), done, total, shown.c_str());
    // The last step ends the line, so that what is printed next doesn't land on the bar.
    if (done == total) std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

}  // namespace

// Ties the options to the fields of one PackOptions and leaves the work to the callback. CLI11
// writes the fields while it parses, after this function has returned, so the structure is held by
// a shared pointer that the callback keeps alive.
void AddPackCommand(CLI::App& app) {
    auto* cmd =
        app.add_subcommand("pack", "build content bundles into a package folder and an update server folder");
    auto opts = std::make_shared<pack::PackOptions>();
    auto quiet = std::make_shared<bool>(false);
    // SRC is checked by the build itself, so that a missing folder is a failed build (exit 1), not a usage
    // error.
    cmd->add_option("SRC", opts->source, "source folder holding AssetsPackage/ and optionally pack.json")
        ->required();
    cmd->add_option("--package", opts->packageOut, "the package's streaming-assets folder")->required();
    cmd->add_option("--server", opts->serverOut, "the update server's resource folder")->required();
    cmd->add_option("--version", opts->version, "content version X.Y.Z")->required();
    cmd->add_option("--package-name", opts->packageName, "package name; names the manifest bundle")
        ->required();
    cmd->add_option("--sign-key", opts->signKey,
                    "Ed25519 private key (from mrv keygen): writes res_map.txt.sig")
        ->check(CLI::ExistingFile);
    cmd->add_option("--previous", opts->delta.previous,
                    "update server folder holding earlier versions: also write compressed files, patches "
                    "from them and their catalogue")
        ->check(CLI::ExistingDirectory);
    cmd->add_option("--keep", opts->delta.keep, "patches from this many earlier versions (with --previous)")
        ->check(CLI::Range(0, 100))
        ->default_val(3);
    cmd->add_option("--zstd-level", opts->delta.level, "zstd level of the compressed files and patches")
        ->check(CLI::Range(1, 22))
        ->default_val(19);
    cmd->add_flag("--allow-downgrade", opts->allowDowngrade,
                  "publish a version older than the server's target version");
    auto report = std::make_shared<std::string>();
    cmd->add_option("--report", *report,
                    "print the build report (bundles, sizes, assets, dependencies) and "
                    "write it to this file")
        ->expected(0, 1)
        ->default_str("pack-report.txt");
    cmd->add_flag("--quiet", *quiet, "no progress bar");
    // Settles the signing key, builds, then prints the summary, the delta figures, the removed
    // files and the report, in that order. Everything after BuildPack reads the summary it filled.
    cmd->callback([cmd, opts, quiet, report] {
        // A game folder that holds its key (mrv new makes one) is signed without being asked.
        if (opts->signKey.empty()) {
            std::error_code ec;
            // A key named with --sign-key wins, as this lookup runs only when none was given. The
            // error_code form makes a missing key a plain false instead of an exception, and the
            // build then goes on without one.
            auto key = std::filesystem::path(opts->source) / kSourceSigningKey;
            if (std::filesystem::is_regular_file(key, ec)) opts->signKey = key.string();
        }
        AddHostChecks(*opts);
        pack::PackSummary summary;
        std::string error;
        // The bar is drawn only when stderr is a terminal, so a log file or a pipe gets no
        // carriage returns. Without it, progress stays an empty function.
        bool bar = !*quiet && isatty(STDERR_FILENO);
        pack::PackProgress progress;
        if (bar) progress = DrawBar;
        if (!pack::BuildPack(*opts, summary, error, progress)) {
            // The bar may have stopped halfway along its line, so the error starts on a new one.
            if (bar) std::fprintf(stderr, "\n");
            CommandFailed("pack", error);
        }
        std::printf("packed %zu bundles, %zu assets: %s of sources, %s written in %.2f s%s\n",
                    summary.bundles, summary.assets, HumanBytes(summary.sourceBytes).c_str(),
                    HumanBytes(summary.outputBytes).c_str(), summary.seconds,
                    summary.signedMap ? "; res_map.txt signed" : "");
        if (summary.deltaBuilt) {
            uint64_t plain = 0, compressed = 0;
            for (const auto& f : summary.delta.files) {
                plain += f.size;
                // A file with zsize 0 counts at its plain size. Files of 1000 bytes (zsize 300)
                // and 500 bytes (zsize 0) add up to 1500 plain and 800 compressed.
                compressed += f.zsize ? f.zsize : f.size;
            }
            std::string from;
            // The first version brings the word "from" and later ones a comma: " from 1.0.0,
            // 1.0.1". With no versions the text stays empty and the line ends after the patch
            // count.
            for (const auto& v : summary.delta.versions) from += (from.empty() ? " from " : ", ") + v;
            std::printf("smaller forms of %zu changed files: %s compressed to %s, %zu patches%s\n",
                        summary.delta.files.size(), HumanBytes(plain).c_str(), HumanBytes(compressed).c_str(),
                        summary.delta.patchesKept, from.c_str());
        }
        for (const auto& f : summary.removed) std::printf("removed stale %s\n", f.c_str());
        // The option may be given without a file name, so its presence is asked by count and not
        // by whether the text is empty.
        if (cmd->count("--report")) {
            std::string text = pack::FormatPackReport(summary);
            std::string file = report->empty() ? "pack-report.txt" : *report;
            // The report goes to stdout before the file is opened, so it can be read even when the
            // file can't be written.
            std::fputs(text.c_str(), stdout);
            std::string error;
            FILE* f = std::fopen(file.c_str(), "wb");
            if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
                if (f) std::fclose(f);
                CommandFailed("pack", "cannot write the report " + file);
            }
            std::fclose(f);
            std::printf("report written to %s\n", file.c_str());
        }
    });
}

}  // namespace mrv::app
