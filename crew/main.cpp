// crvnta-crew: serves the paperwork crvnta kept in the current railroad folder as web pages for
// the crews' phones, until Ctrl-C or SIGTERM; read-only, or with --reports taking the crews'
// reports into their journal.
#include <ifaddrs.h>
#include <langinfo.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "crew/qr_code.h"
#include "crew/reports.h"
#include "crew/server.h"
#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/version.h"

namespace {

// Turns the command line into a listening address and a choice of reporting, starts the reports
// when asked for and then the server, prints the addresses to open, and sleeps until a signal ends
// it. The ending signals are blocked before either start, because threads inherit the mask of the
// thread that makes them. The server is handed the reports, so it starts after them and stops
// before them.
const char usage[] =
    "Usage: crvnta-crew [--listen ADDRESS:PORT] [--reports]\n"
    "Serves the paperwork crvnta kept in this railroad folder (PAPERWORK/) as web pages for\n"
    "the crews' phones and tablets.\n"
    "\n"
    "  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:8080, this computer only);\n"
    "                         0.0.0.0:8080 serves the layout's network\n"
    "  --reports              let the crews report: ticks shared by every phone, each\n"
    "                         train's state, cars not found, bad order or found elsewhere;\n"
    "                         kept in CREW/JOURNAL-N. Only phones that opened the address\n"
    "                         it prints (with the crew's key) can report\n"
    "  --help                 show this text\n"
    "  --version              show the version\n"
    "\n"
    "Ctrl-C or SIGTERM ends it. It never changes a file of the railroad; with --reports it\n"
    "writes the crews' journal, and nothing else.\n";

bool is_loopback(const listen_address& address) {
  if (address.ipv6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address.socket);
    // For IPv6 this is the single address ::1, where IPv4 sets aside a whole block.
    return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
  }
  const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address.socket);
  return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
}

bool is_any(const listen_address& address) {
  if (address.ipv6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address.socket);
    return IN6_IS_ADDR_UNSPECIFIED(&v6->sin6_addr);
  }
  // INADDR_ANY is all zero bits, the same in either byte order, so no ntohl is needed here.
  return reinterpret_cast<const sockaddr_in*>(&address.socket)->sin_addr.s_addr == INADDR_ANY;
}

std::string address_url(const std::string& host, bool ipv6, uint16_t port) {
  return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
}

// The addresses of this machine's network interfaces that a phone on the layout's network can
// reach (listening on every address).
std::vector<std::string> network_urls(bool ipv6, uint16_t port) {
  std::vector<std::string> urls;
  ifaddrs* interfaces = nullptr;
  // A failure gives the same empty list as a machine without a network; show_addresses reports
  // both alike.
  if (getifaddrs(&interfaces) != 0) return urls;
  for (ifaddrs* i = interfaces; i; i = i->ifa_next) {
    // An interface can be listed without an address, so the null test must come before the family
    // is read.
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    int family = i->ifa_addr->sa_family;
    if (family != AF_INET && !(ipv6 && family == AF_INET6)) continue;
    // A link-local address needs the name of an interface on the device that opens it, so it is no
    // use in a printed URL.
    if (family == AF_INET6 &&
        IN6_IS_ADDR_LINKLOCAL(&reinterpret_cast<sockaddr_in6*>(i->ifa_addr)->sin6_addr))
      continue;
    char host[NI_MAXHOST];
    socklen_t length = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    // NI_NUMERICHOST asks for the digits, with no name lookup to wait for. An address that cannot
    // be turned into text is passed over.
    if (getnameinfo(i->ifa_addr, length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) == 0)
      urls.push_back(address_url(host, family == AF_INET6, port));
  }
  freeifaddrs(interfaces);
  return urls;
}

// `key_path` is the address that hands a phone the crew's key ("/key/..."), or empty.
void show_addresses(const listen_address& address, uint16_t port, const std::string& key_path) {
  // This answers for the user's locale only because main calls setlocale first; a C++ program
  // starts in the "C" locale.
  const char* codeset = nl_langinfo(CODESET);
  bool utf8 = codeset && std::strcmp(codeset, "UTF-8") == 0;
  qr_drawing drawing = !utf8                   ? qr_drawing::ascii
                       : isatty(STDOUT_FILENO) ? qr_drawing::blocks_coloured
                                               : qr_drawing::blocks;
  // The address with the key goes to a terminal only, never into a log or a pipe: it is how
  // the crews get the key, and whoever has it can report.
  std::string key_part = key_path.empty() ? std::string() : key_path.substr(1);
  if (!key_part.empty() && !isatty(STDOUT_FILENO)) {
    std::printf(
        "The crews' address with its key is shown only on a terminal: start crvnta-crew "
        "--reports in one.\n");
    // With the key gone, the branches below print the plain address alone, as they do without
    // --reports.
    key_part.clear();
  }
  if (is_loopback(address)) {
    std::string url = address_url(address.host, address.ipv6, port);
    std::printf("Open on this computer: %s\n", url.c_str());
    if (!key_part.empty()) {
      std::printf("To report from this computer, open: %s%s\n", url.c_str(), key_part.c_str());
    }
    std::printf(
        "Only this computer can reach it; --listen 0.0.0.0:%u serves the layout's network.\n",
        port);
    return;
  }
  // The any-address is no destination a phone can open, so the interfaces' own addresses stand in
  // for it.
  std::vector<std::string> urls =
      is_any(address) ? network_urls(address.ipv6, port)
                      : std::vector<std::string>{address_url(address.host, address.ipv6, port)};
  if (urls.empty()) std::printf("No network address of this computer was found.\n");
  for (const std::string& url : urls) {
    if (key_part.empty()) {
      std::printf("Open on the crews' phones: %s  (or scan this code)\n", url.c_str());
      std::fputs(qr_code_text(url, drawing).c_str(), stdout);
    } else {
      std::printf("Read only, for anyone: %s\n", url.c_str());
      std::printf("For the crews, to report (scan this code): %s%s\n", url.c_str(),
                  key_part.c_str());
      // The code holds the address with the key, not the read-only one printed first.
      std::fputs(qr_code_text(url + key_part, drawing).c_str(), stdout);
    }
  }
  if (is_any(address))
    std::printf("On this computer: %s\n",
                address_url(address.ipv6 ? "::1" : "127.0.0.1", address.ipv6, port).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  // --listen takes a value; the rest of the command line answers as every program's does.
  std::string listen_text = "127.0.0.1:8080";
  bool with_reports = false;
  // The program's name stays first, so the remaining arguments keep the shape of an argv.
  std::vector<const char*> others{argv[0]};
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--reports") {
      with_reports = true;
    } else if (argument == "--listen") {
      if (i + 1 >= argc) {
        std::fprintf(stderr,
                     "crvnta-crew: \"--listen\" needs ADDRESS:PORT; \"crvnta-crew --help\" "
                     "shows the usage\n");
        return exit_usage;
      }
      // Stepping past the value keeps it out of `others`. When --listen is repeated, the last one
      // holds.
      listen_text = argv[++i];
    } else if (argument.rfind("--listen=", 0) == 0) {
      listen_text = argument.substr(9);
    } else {
      others.push_back(argv[i]);
    }
  }
  platform_command_line(static_cast<int>(others.size()), others.data(), "crvnta-crew", usage);
  listen_address address;
  std::string error;
  if (!listen_address_parse(listen_text, address, error)) {
    std::fprintf(stderr, "crvnta-crew: --listen %s\n", error.c_str());
    return exit_usage;
  }

  // The server's threads inherit this mask, so the signals that end the program reach only the
  // wait below.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  // sigwait needs its signals blocked; left unblocked, they would end the process by default
  // before the stops below could run.
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  // Writing to a connection the phone has closed then fails with an error instead of killing the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  crew_reports* reports = nullptr;
  if (with_reports) {
    reports = crew_reports_start(".", crew_reports_settings{}, error);
    if (!reports) {
      std::fprintf(stderr, "crvnta-crew: %s\n", error.c_str());
      return 1;
    }
  }
  crew_server* server = crew_server_start(".", address, crew_server_limits{}, error, reports);
  if (!server) {
    std::fprintf(stderr, "crvnta-crew: %s\n", error.c_str());
    // The reports are already running when the server fails to start, so this way out has to stop
    // them too.
    crew_reports_stop(reports);
    return 1;
  }
  char folder[4096];
  std::printf("crvnta-crew %s: the kept paperwork of %s, %s\n", platform_version,
              getcwd(folder, sizeof folder) ? folder : ".",
              reports ? "with the crews' reports (CREW/JOURNAL-N)" : "read-only");
  show_addresses(address, crew_server_port(server),
                 reports ? crew_reports_key_address(*reports) : std::string());
  std::printf("Ctrl-C ends it.\n");
  // Output to a pipe or file is held in a buffer, and the wait below may last for hours; without
  // the flush the addresses would not appear until the end.
  std::fflush(stdout);

  int signal_number = 0;
  // A signal that came during the start has stayed pending since the mask was set, and is taken
  // here at once.
  sigwait(&ending, &signal_number);
  // The server goes first, as it was given the pointer to the reports.
  crew_server_stop(server);
  crew_reports_stop(reports);
  std::printf("crvnta-crew: stopped\n");
  // Ctrl-C has an exit status of its own; SIGTERM and SIGHUP count as an ordinary end.
  return signal_number == SIGINT ? exit_ctrl_c : 0;
}
