// mrv keygen OUT: an Ed25519 key pair for signing content catalogues. OUT gets the private key (owner-only
// permissions), OUT.pub the public key text, which is also printed for the settings.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/mrv/commands.h"
#include "assetbundles/pack/pack_files.h"
#include "util/signature.h"

namespace mrv::app {

namespace {

[[noreturn]] void Fail(const std::string& text) {
    std::fprintf(stderr, "mrv keygen: %s\n", text.c_str());
    throw CLI::RuntimeError(1);
}

// Created with mode 0600 from the start, so the key is never readable by others, not even briefly.
void WritePrivate(const std::filesystem::path& p, const std::string& pem) {
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) Fail("cannot create " + p.string() + " (it must not exist yet)");
    size_t off = 0;
    while (off < pem.size()) {
        ssize_t n = ::write(fd, pem.data() + off, pem.size() - off);
        if (n <= 0) {
            ::close(fd);
            std::filesystem::remove(p);
            Fail("cannot write " + p.string());
        }
        off += static_cast<size_t>(n);
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    if (::close(fd) != 0) Fail("cannot write " + p.string());
}

}  // namespace

std::string WriteSigningKeyPair(const std::filesystem::path& priv) {
    std::string error;
    auto pair = GenerateSigningKeyPair(&error);
    if (!pair) Fail(error);
    std::filesystem::path pub = priv;
    pub += ".pub";
    std::error_code ec;
    if (priv.has_parent_path()) std::filesystem::create_directories(priv.parent_path(), ec);
    if (std::filesystem::exists(pub, ec)) Fail(pub.string() + " exists already");
    WritePrivate(priv, pair->privateKeyPem);
    if (!pack::WriteFileText(pub, pair->publicKey + "\n", error)) Fail(error);
    return pair->publicKey;
}

void AddKeygenCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("keygen",
                                   "make an Ed25519 key pair for signing res_map.txt (mrv pack --sign-key)");
    auto out = std::make_shared<std::string>();
    cmd->add_option("OUT", *out, "private key file to create; the public key goes to OUT.pub")->required();
    cmd->callback([out] {
        std::filesystem::path priv(*out);
        std::string publicKey = WriteSigningKeyPair(priv);
        std::printf("private key: %s (keep it secret)\npublic key:  %s.pub\n%s\n", priv.string().c_str(),
                    priv.string().c_str(), publicKey.c_str());
    });
}

}  // namespace mrv::app
