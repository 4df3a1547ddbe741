// SVG logos on the invoice: sized like the browser would size them, drawn as a PNG picture, and
// inert — nothing they name outside themselves is opened or fetched, and parser bombs and
// oversized files are refused.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "core/invoice_document/cairo_handles.h"
#include "core/invoice_document/logo_image.h"
#include "core/invoice_document/svg_logo.h"
#include "core/tests/helpers/temp_folder.h"
#include "core/util/base64.h"

namespace tikra::testing {
namespace {

using invoice_document::placeLogo;
using invoice_document::placeSvgLogo;
using invoice_document::readLogo;

// Header box that placeLogo fits each logo into: 65 mm by 24 mm.
constexpr double kBoxWidth = 65;  // mm
constexpr double kBoxHeight = 24;

// Wraps raw SVG markup as a base64 data URL, the form that placeLogo and readLogo take.
std::string svgUrl(const std::string& svg) {
  return "data:image/svg+xml;base64," + toBase64(svg);
}

struct Pixels {
  int red = 0;
  int blue = 0;
};

// Counts the strongly red and strongly blue pixels of a placed logo's PNG.
Pixels countPixels(const std::string& dataUrl) {
  // The placed logo must decode as a PNG. If it does not, both counts are returned as zero.
  const auto logo = readLogo(dataUrl);
  EXPECT_TRUE(logo && !logo->jpeg) << dataUrl.substr(0, 40);
  if (!logo) return {};
  // Each pixel's four bytes start at y * stride + x * 4. A pixel counts as red when alpha and red
  // exceed 200 while green and blue stay under 60, and as blue likewise with the blue byte.
  const auto surface = invoice_document::pngSurface(logo->bytes);
  const auto* data = cairo_image_surface_get_data(surface.get());
  const auto stride = cairo_image_surface_get_stride(surface.get());
  Pixels pixels;
  for (int y = 0; y < logo->height; ++y) {
    for (int x = 0; x < logo->width; ++x) {
      const auto* p = data + y * stride + x * 4;  // B, G, R, A in memory on little endian
      if (p[3] > 200 && p[2] > 200 && p[1] < 60 && p[0] < 60) ++pixels.red;
      if (p[3] > 200 && p[0] > 200 && p[1] < 60 && p[2] < 60) ++pixels.blue;
    }
  }
  return pixels;
}

TEST(SvgLogo, IsSizedLikeAnImageAndFitIntoTheHeaderBox) {
  struct Case {
    const char* attributes;
    double width;  // mm, 0 for refused
    double height;
  };
  // Unitless lengths are CSS pixels at 96 per inch, so 200 by 50 becomes 52.9 by 13.2 mm. A logo
  // too wide is scaled to the 65 mm width (1000 by 100 gives 65 by 6.5), and one too tall to the
  // 24 mm height. A bare 4:1 viewBox fills the width, giving 65 by 16.25. Percentages fall back to
  // the viewBox ratio of 1:2 at full height, 12 by 24. Empty, zero, 20000-wide and
  // zero-width-viewBox cases are refused.
  const Case cases[] = {
      {R"(width="200" height="50")", 200 * 25.4 / 96, 50 * 25.4 / 96},
      {R"(width="30mm" height="10mm")", 30, 10},
      {R"(width="1000" height="100")", 65, 6.5},
      {R"(width="100" height="1000")", 2.4, 24},
      {R"(viewBox="0 0 4 1")", 65, 16.25},
      {R"(width="100%" height="100%" viewBox="0 0 1 2")", 12, 24},
      {R"()", 0, 0},
      {R"(width="0" height="10")", 0, 0},
      {R"(width="20000" height="10")", 0, 0},
      {R"(viewBox="0 0 0 1")", 0, 0},
  };
  for (const auto& c : cases) {
    // The rect fills 100 % of the canvas with red, so nearly every pixel of the PNG should count
    // as red.
    const auto svg = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + c.attributes +
                     R"(><rect width="100%" height="100%" fill="#f00"/></svg>)";
    const auto placed = placeLogo(svgUrl(svg), kBoxWidth, kBoxHeight);
    if (c.width == 0) {
      EXPECT_FALSE(placed) << c.attributes;
      continue;
    }
    ASSERT_TRUE(placed) << c.attributes;
    EXPECT_NEAR(placed->width, c.width, 1e-6) << c.attributes;
    EXPECT_NEAR(placed->height, c.height, 1e-6) << c.attributes;
    // A PNG at 300 dpi of the placed size, filled as the SVG says.
    const auto png = readLogo(placed->dataUrl);
    ASSERT_TRUE(png) << c.attributes;
    // The PNG is rendered at 300 dpi, so the expected width is mm / 25.4 * 300. For example, 65 mm
    // gives about 767.7, and the result must lie within one pixel of that.
    EXPECT_NEAR(png->width, c.width / 25.4 * 300, 1) << c.attributes;
    EXPECT_NEAR(png->height, c.height / 25.4 * 300, 1) << c.attributes;
    // Requiring just over 95 % red leaves room for antialiased edges.
    EXPECT_GT(countPixels(placed->dataUrl).red, png->width * png->height * 0.95) << c.attributes;
  }
}

// A loopback listener: any attempt to fetch from it leaves a connection waiting.
class Listener {
 public:
  Listener() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), length), 0);
    // With a backlog of 8, connections finish in the kernel without accept, so any fetch attempt
    // stays queued here.
    EXPECT_EQ(listen(fd_, 8), 0);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { close(fd_); }
  int port() const { return port_; }
  // A zero-timeout poll on a listening socket reports POLLIN only when a connection is waiting, so
  // this is true only if something connected.
  bool contacted() const {
    pollfd poll{fd_, POLLIN, 0};
    return ::poll(&poll, 1, 0) > 0;
  }

 private:
  int fd_;
  int port_ = 0;
};

TEST(SvgLogo, ReferencesOutsideTheFileAreNeverOpenedOrFetched) {
  TempFolder folder;
  const auto dir = folder.path().string();
  // Each of these, if loaded, would paint the logo red.
  const std::string red(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                        R"(<rect id="r" width="10" height="10" fill="#f00"/></svg>)");
  // Three files that would each add red to the logo if read: a red SVG, a stylesheet that paints
  // .paint red, and a colour given as plain text.
  std::ofstream(dir + "/red.svg") << red;
  std::ofstream(dir + "/red.css") << "rect.paint { fill: #f00 }";
  std::ofstream(dir + "/colour.txt") << "#f00";
  // The watch is added after the files are written, so only opens or reads during rendering queue
  // events.
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_OPEN | IN_ACCESS), 0);
  Listener server;
  const auto http = "http://127.0.0.1:" + std::to_string(server.port());

  // DIR and HTTP in the template are replaced with the temporary folder's path and the listener's
  // URL. As a result, every reference points at something the test can observe: script, onload,
  // @import, image href in three forms, use, a fill url, an iframe inside foreignObject, and
  // XInclude.
  const std::string hostile = std::regex_replace(std::regex_replace(R"svg(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
     xmlns:xi="http://www.w3.org/2001/XInclude" width="200" height="50" onload="alert(1)">
  <script>document.location = "HTTP/steal";</script>
  <style>@import url("file://DIR/red.css"); @import url("HTTP/red.css");</style>
  <rect x="0" y="0" width="10" height="10" fill="#00f"/>
  <rect class="paint" x="10" y="0" width="10" height="50" fill="none"/>
  <image x="20" y="0" width="30" height="50" href="file://DIR/red.svg"/>
  <image x="50" y="0" width="30" height="50" xlink:href="red.svg"/>
  <image x="80" y="0" width="30" height="50" href="HTTP/red.svg"/>
  <use x="110" href="file://DIR/red.svg#r"/>
  <rect x="140" y="0" width="30" height="50" fill="url(HTTP/red.svg#g)"/>
  <foreignObject x="170" width="30" height="50"><iframe src="HTTP/frame"/></foreignObject>
  <rect x="170" y="0" width="30" height="50">
    <xi:include href="file://DIR/colour.txt" parse="text"/>
  </rect>
</svg>)svg",
                                                                    std::regex("DIR"), dir),
                                                 std::regex("HTTP"), http);
  const auto placed = placeLogo(svgUrl(hostile), kBoxWidth, kBoxHeight);
  ASSERT_TRUE(placed);
  const auto pixels = countPixels(placed->dataUrl);
  // No red pixel means none of the references was loaded. The 10 by 10 blue rect shows that
  // rendering itself ran.
  EXPECT_EQ(pixels.red, 0);
  EXPECT_GT(pixels.blue, 0) << "the logo's own content is drawn";
  EXPECT_FALSE(server.contacted());
  char events[4096];
  // With IN_NONBLOCK, read returns -1 while no event is queued, so any open or read in the folder
  // makes this check fail.
  EXPECT_LT(read(watch, events, sizeof events), 0) << "a file of the folder was opened";
  close(watch);
}

TEST(SvgLogo, ParserBombsAndOversizedFilesAreRefused) {
  // Ten entity levels, each holding ten references to the level below, so &l9; expands to 10^9
  // copies of "lol".
  std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY l0 "lol">)";
  for (int i = 1; i <= 9; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) laughs += "&l" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  laughs += R"(]><svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
            R"(<text>&l9;</text></svg>)";
  // An external entity naming a system file; resolving it would put that file's text into the
  // logo.
  const std::string external = R"(<?xml version="1.0"?>
<!DOCTYPE svg [<!ENTITY secret SYSTEM "file:///etc/hostname">]>
<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><text>&secret;</text></svg>)";
  // 50 MiB of spaces inside an otherwise valid SVG.
  const std::string padded = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)" +
                             std::string(50 * 1024 * 1024, ' ') + "</svg>";
  // Per its case name, 24600 spaces put this well-formed SVG just over the size limit that
  // placeLogo enforces.
  const std::string justOverLimit =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)" +
      std::string(24600, ' ') + "</svg>";
  const std::pair<const char*, std::string> cases[] = {
      {"billion laughs", svgUrl(laughs)}, {"external entity", svgUrl(external)},
      {"50 MB", svgUrl(padded)},          {"just over the logo limit", svgUrl(justOverLimit)},
      {"not XML", svgUrl("<svg")},        {"not base64", "data:image/svg+xml;base64,***"},
  };
  for (const auto& [name, dataUrl] : cases) {
    EXPECT_FALSE(placeLogo(dataUrl, kBoxWidth, kBoxHeight)) << name;
  }
  // The same bombs handed to the rasteriser directly, past the size check.
  EXPECT_FALSE(placeSvgLogo(laughs, kBoxWidth, kBoxHeight));
  EXPECT_FALSE(placeSvgLogo(external, kBoxWidth, kBoxHeight));
}

}  // namespace
}  // namespace tikra::testing
