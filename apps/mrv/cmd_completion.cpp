// mrv completion bash: a bash completion script made from the command definitions themselves, so it
// never lags behind them.
#include <cstdio>
#include <string>

#include "apps/mrv/commands.h"

namespace mrv::app {

namespace {

// Each word is added with a leading space, options first, then subcommands, as in " --out
// --bound". The filter that accepts everything is needed because get_subcommands without one
// returns only those met while parsing.
std::string Words(const CLI::App& app) {
    std::string out;
    for (const auto* o : app.get_options()) {
        if (o->get_group().empty()) continue;  // hidden
        for (const auto& n : o->get_lnames()) out += " --" + n;
        for (const auto& n : o->get_snames()) out += " -" + n;
    }
    for (const auto* s : app.get_subcommands([](const CLI::App*) { return true; }))
        out += " " + s->get_name();
    return out;
}

// One case per command path ("mrv", "mrv map", "mrv map build"), keyed by the words typed so far.
void Cases(const CLI::App& app, const std::string& path, std::string& out) {
    // For the path "mrv map" this gives a case "mrv map") whose words include build and render;
    // the recursion then adds "mrv map build" and "mrv map render".
    out += "    \"" + path + "\") words=\"" + Words(app) + "\" ;;\n";
    for (const auto* s : app.get_subcommands([](const CLI::App*) { return true; }))
        Cases(*s, path + " " + s->get_name(), out);
}

}  // namespace

void AddCompletionCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("completion", "print a shell completion script (bash)");
    auto shell = std::make_shared<std::string>("bash");
    cmd->add_option("SHELL", *shell, "the shell")->check(CLI::IsMember({"bash"}))->capture_default_str();
    CLI::App* root = &app;
    // The command tree is walked when the callback runs, so commands registered after this one are
    // included too.
    cmd->callback([root, shell] {
        std::string cases;
        Cases(*root, "mrv", cases);
        // The script extends path only by words known at the current level. With "mrv map --bound
        // 500 build" it skips --bound, ignores 500 and ends at "mrv map build". When no word fits,
        // it offers file names. The text is a printf format: a literal percent sign added to it
        // must be doubled.
        std::printf(
            "# bash completion for mrv: source <(mrv completion bash)\n"
            "_mrv() {\n"
            "  local cur=${COMP_WORDS[COMP_CWORD]} path=mrv words i w\n"
            "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
            "    w=${COMP_WORDS[i]}\n"
            "    case \"$w\" in -*) continue ;; esac\n"
            "    case \" $(_mrv_words \"$path\") \" in *\" $w \"*) path=\"$path $w\" ;; esac\n"
            "  done\n"
            "  words=$(_mrv_words \"$path\")\n"
            "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
            "  [ ${#COMPREPLY[@]} -eq 0 ] && COMPREPLY=($(compgen -f -- \"$cur\"))\n"
            "}\n"
            "_mrv_words() {\n"
            "  local words=\n"
            "  case \"$1\" in\n%s  esac\n"
            "  echo \"$words\"\n"
            "}\n"
            "complete -o filenames -F _mrv mrv\n",
            cases.c_str());
    });
}

}  // namespace mrv::app
