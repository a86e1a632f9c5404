// The nginx configuration shipped for serving update folders (deploy/nginx), as written: immutable
// caching for published version folders, a short cache for the version file, no listings.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "update_servers.h"

namespace fs = std::filesystem;

namespace {

// Starts a real nginx over a small folder tree and checks the status codes and cache headers it
// sends. The test lays out the files, StartServer serves them, and each Get makes one blocking
// request whose status, raw header text and body come back in a Reply. It is skipped when
// NginxBinary gives an empty path.
struct Reply {
    long status = 0;
    std::string headers, body;
};

Reply Get(const std::string& url) {
    Reply r;
    CURL* c = curl_easy_init();
    // The unary plus turns the lambda into a plain function pointer, which the variadic
    // curl_easy_setopt needs. Returning s * n tells libcurl that the whole block was taken; a
    // smaller number would abort the transfer.
    auto append = +[](char* p, size_t s, size_t n, void* out) {
        static_cast<std::string*>(out)->append(p, s * n);
        return s * n;
    };
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, append);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &r.headers);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
    // A failed transfer leaves status at 0, so the comparisons with 200 and 404 fail instead of
    // passing by accident.
    if (curl_easy_perform(c) == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(c);
    return r;
}

TEST(DeployNginx, PublishedFilesAreImmutableAndTheVersionFileIsShortLived) {
    if (mrv::test::NginxBinary().empty()) GTEST_SKIP() << "nginx is not installed";
    // The random number in the folder name keeps runs on one machine out of each other's files.
    std::random_device rd;
    fs::path base = fs::temp_directory_path() / ("mrv_deploy_" + std::to_string(rd()));
    fs::create_directories(base / "www" / "Android" / "v1.0.1");
    std::ofstream(base / "www" / "Android" / "version.txt") << "1.0.1";
    std::ofstream(base / "www" / "Android" / "v1.0.1" / "res_map.txt") << "a.assetbundle,00,1,0\n";
    std::string why;
    auto server = mrv::test::StartServer(mrv::test::ServerKind::Nginx, (base / "www").string(),
                                         (base / "work").string(), &why);
    ASSERT_TRUE(server) << why;

    Reply version = Get(server->baseUrl() + "Android/version.txt");
    EXPECT_EQ(version.status, 200);
    EXPECT_EQ(version.body, "1.0.1");
    EXPECT_NE(version.headers.find("Cache-Control: public, max-age=60, must-revalidate"), std::string::npos)
        << version.headers;

    Reply map = Get(server->baseUrl() + "Android/v1.0.1/res_map.txt");
    EXPECT_EQ(map.status, 200);
    EXPECT_NE(map.headers.find("Cache-Control: public, max-age=31536000, immutable"), std::string::npos)
        << map.headers;

    EXPECT_EQ(Get(server->baseUrl() + "Android/v1.0.1/missing.assetbundle").status, 404);
    EXPECT_EQ(Get(server->baseUrl() + "Android/").status, 404) << "no folder listing";
    // The server handle is dropped before the tree is deleted, because its document and work
    // folders both lie under base.
    server.reset();
    fs::remove_all(base);
}

}  // namespace
