// The browser harness on a page of its own served on loopback: the browser loads it, reports its
// images, saves its download and takes a screenshot, all inside the test's folder.
#include <gtest/gtest.h>

#include <regex>

#include "testing/background_server.h"
#include "testing/browser_reader.h"
#include "testing/file_contents.h"
#include "testing/png_reader.h"
#include "testing/temporary_folder.h"

namespace voska_testing {
namespace {

TEST(BrowserHarnessTest, LoadsImagesDownloadsAndScreenshotsAPageOnLoopback) {
  if (const std::string why = browser_unavailable(); !why.empty()) GTEST_SKIP() << why;
  TemporaryFolder temporary;
  const std::filesystem::path site = temporary.path() / "site";
  std::filesystem::create_directories(site);
  write_file(site / "index.html",
             "<!doctype html><meta charset='utf-8'><title>Prueba</title><body><h1>Préstamo 1001</h1>"
             "<img src='marca.svg'><div style='width:200px;height:100px;background:#000'></div>"
             "<a href='hoja.csv' download>Descargar</a></body>");
  write_file(site / "marca.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'><rect width='40' height='30'/></svg>");
  write_file(site / "hoja.csv", "cuota;valor\n1;1200000\n");

  ProcessOptions options;
  options.cwd = site;
  const BackgroundServer server({"python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "0"}, temporary.path(),
                                "http", std::regex("port ([0-9]+)"), options);
  ASSERT_TRUE(server.ready()) << server.describe();

  const BrowserRun run = run_browser_scenario(
      "tiny_page.mjs", {{"url", "http://127.0.0.1:" + server.announced() + "/index.html"}}, temporary.path());
  ASSERT_TRUE(run.ok) << run.messages;
  EXPECT_EQ(run.result["title"], "Prueba");
  EXPECT_NE(run.result["text"].get<std::string>().find("Préstamo 1001"), std::string::npos);
  ASSERT_EQ(run.result["images"].size(), 1U);
  EXPECT_EQ(run.result["images"][0]["width"], 40);
  EXPECT_EQ(run.result["images"][0]["height"], 30);
  EXPECT_EQ(read_file(run.result["download"].get<std::string>()), "cuota;valor\n1;1200000\n");
  const auto screenshot = PngImage::read(run.result["screenshot"].get<std::string>());
  ASSERT_TRUE(screenshot.has_value());
  EXPECT_GT(screenshot->dark_pixels(0, screenshot->width(), 0, screenshot->height()), 200 * 100 - 10);
  // Nothing of the browser's is left outside the folder: its profile and downloads are inside.
  EXPECT_TRUE(std::filesystem::is_directory(temporary.path() / "profile"));
}

}  // namespace
}  // namespace voska_testing
