// Start-up, memory and idle cost of the calculator against a bare Qt window
// and, when asked, against other desktop calculators.
//
// Starts its own Xvfb and session bus and runs the programs on them in turn,
// interleaved, each run with a fresh, empty home directory of its own, so
// that no program finds settings or caches of an earlier run. For each run it
// takes the time from spawning the program to
//   map:     its top-level window is mapped (MapNotify on the root window),
//   painted: every pixel of that window has been drawn (DAMAGE extension,
//            raw rectangles collected since the window was created),
//   exit:    the process has ended after the window got WM_DELETE_WINDOW,
//            which is what a window manager sends for the close box,
// and the peak resident memory the kernel reports for the ended process
// (wait4). Then, with each window open, given the keyboard focus as a window
// manager would and left untouched, the CPU time and context switches the
// process spends over a few seconds (/proc).
//
// bwc_startup PRODUCT BASELINE [--peer NAME=COMMAND]... [--runs N] [--warmup N]
//             [--idle SECONDS] [--log FILE] [--screenshots DIR] [--kept-table FILE]
// The baseline is started with the product's window size as its arguments,
// once as it is and once with "text" (one line of text in the form's font).
// A peer's command is split at spaces and found on PATH. --screenshots saves
// each program's
// window as it was when first found painted (DIR/<name>.ppm). --kept-table
// adds the product once more, started on a home whose data folder holds FILE
// as the table an earlier run kept.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "bwc_startup: %s\n", why.c_str());
    std::exit(2);
}

double msSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Peer {
    std::string name;
    std::vector<std::string> command;
};

struct Options {
    std::string product;
    std::string baseline;
    std::vector<Peer> peers;
    int runs = 21;
    int warmup = 2;
    double idleSeconds = 5;
    std::string log = "/dev/null";
    std::string screenshots;
    std::string keptTable;
};

Peer parsePeer(const std::string &text)
{
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        fail("--peer wants NAME=COMMAND, not " + text);
    Peer peer;
    peer.name = text.substr(0, eq);
    std::istringstream words(text.substr(eq + 1));
    for (std::string w; words >> w;)
        peer.command.push_back(w);
    if (peer.command.empty())
        fail("--peer " + peer.name + " has no command");
    return peer;
}

Options parse(int argc, char **argv)
{
    Options o;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                fail("missing value for " + a);
            return argv[++i];
        };
        if (a == "--runs")
            o.runs = std::stoi(value());
        else if (a == "--warmup")
            o.warmup = std::stoi(value());
        else if (a == "--idle")
            o.idleSeconds = std::stod(value());
        else if (a == "--log")
            o.log = value();
        else if (a == "--peer")
            o.peers.push_back(parsePeer(value()));
        else if (a == "--screenshots")
            o.screenshots = value();
        else if (a == "--kept-table")
            o.keptTable = value();
        else
            positional.push_back(a);
    }
    if (positional.size() != 2 || o.runs < 1)
        fail("usage: bwc_startup PRODUCT BASELINE [--peer NAME=COMMAND]... [--runs N] [--warmup N] "
             "[--idle SECONDS] [--log FILE] [--screenshots DIR] [--kept-table FILE]");
    o.product = positional[0];
    o.baseline = positional[1];
    return o;
}

pid_t spawn(const std::vector<std::string> &args, const std::vector<std::string> &env, int outFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outFd, STDERR_FILENO);
    }
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const auto &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    // A name without a slash is looked up on PATH.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        fail("cannot start " + args[0] + ": " + std::strerror(rc));
    return pid;
}

std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        env.emplace_back(*e);
    return env;
}

// The environment of a measured program: the caller's, on our display and
// session bus, with the platform left to the toolkit's own choice (X11,
// given DISPLAY) and the home directory given per run.
std::vector<std::string> childEnvironment(const std::string &display, const std::string &bus)
{
    static const char *const replaced[] = {"DISPLAY=",         "QT_QPA_PLATFORM=", "WAYLAND_DISPLAY=",
                                           "DBUS_SESSION_BUS_ADDRESS=", "HOME=", "XDG_CONFIG_HOME=",
                                           "XDG_CACHE_HOME=",  "XDG_DATA_HOME=",   "XDG_STATE_HOME=",
                                           "XDG_RUNTIME_DIR=", "GDK_BACKEND="};
    std::vector<std::string> env;
    for (const auto &e : currentEnvironment()) {
        if (std::none_of(std::begin(replaced), std::end(replaced),
                         [&](const char *name) { return e.rfind(name, 0) == 0; }))
            env.push_back(e);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
    return env;
}

// A fresh home directory for one run, removed again afterwards.
class FreshHome {
public:
    explicit FreshHome(const std::filesystem::path &parent)
    {
        std::string pattern = (parent / "home-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            fail("cannot make a home directory under " + parent.string());
        m_path = pattern;
    }
    ~FreshHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    FreshHome(const FreshHome &) = delete;
    FreshHome &operator=(const FreshHome &) = delete;
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

class XServer {
public:
    XServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            fail("pipe");
        // The write end must survive the exec; the read end must not.
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        m_pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                       "tcp", "-noreset"},
                      currentEnvironment(), -1);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            fail("Xvfb did not start");
        m_display = ":" + number;
    }
    ~XServer()
    {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    const std::string &display() const { return m_display; }

private:
    pid_t m_pid = 0;
    std::string m_display;
};

// A session bus of our own, as a desktop session has one. Without it the
// toolkit would start one through dbus-launch at unpredictable moments of
// some runs.
class SessionBus {
public:
    explicit SessionBus(int logFd)
    {
        int fds[2];
        if (pipe(fds) != 0)
            fail("pipe");
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        m_pid = spawn({"dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=" + std::to_string(fds[1])},
                      currentEnvironment(), logFd);
        close(fds[1]);
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            m_address += c;
        close(fds[0]);
        if (m_address.empty())
            fail("dbus-daemon did not start");
    }
    ~SessionBus()
    {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    const std::string &address() const { return m_address; }

private:
    pid_t m_pid = 0;
    std::string m_address;
};

struct Run {
    double mapMs = 0, paintedMs = 0, exitMs = 0;
    long maxRssKiB = 0;
    int width = 0, height = 0;
    int exitCode = -1;
};

struct Idle {
    double cpuMs = 0;          // utime + stime, clock ticks
    double schedMs = 0;        // on-CPU time of all threads, nanosecond clock
    long contextSwitches = 0;  // all threads, voluntary and not
    long rssKiB = 0;
    double seconds = 0;
};

struct CpuSample {
    double ticksMs = 0;
    double schedMs = 0;
    long switches = 0;
    long rssKiB = 0;
};

CpuSample sample(pid_t pid)
{
    CpuSample s;
    const std::string dir = "/proc/" + std::to_string(pid);
    {
        std::ifstream in(dir + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Fields after the command name, which may hold spaces: 3 is the state.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::vector<std::string> f;
        for (std::string w; fields >> w;)
            f.push_back(w);
        if (f.size() > 12)
            s.ticksMs = (std::stod(f[11]) + std::stod(f[12])) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    if (DIR *tasks = opendir((dir + "/task").c_str())) {
        while (const dirent *t = readdir(tasks)) {
            if (t->d_name[0] == '.')
                continue;
            const std::string task = dir + "/task/" + t->d_name;
            std::ifstream sched(task + "/schedstat");
            double ns = 0;
            if (sched >> ns)
                s.schedMs += ns / 1e6;
            std::ifstream status(task + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    s.switches += std::stol(line.substr(line.find(':') + 1));
        }
        closedir(tasks);
    }
    std::ifstream status(dir + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            s.rssKiB = std::stol(line.substr(6));
    return s;
}

class Display {
public:
    explicit Display(const std::string &name)
    {
        m_c = xcb_connect(name.c_str(), nullptr);
        if (xcb_connection_has_error(m_c))
            fail("cannot connect to " + name);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_c, &xcb_damage_id);
        if (!damage || !damage->present)
            fail("the X server has no DAMAGE extension");
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_c, xcb_damage_query_version(m_c, 1, 1), nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        m_protocols = atom("WM_PROTOCOLS");
        m_delete = atom("WM_DELETE_WINDOW");
        xcb_flush(m_c);
    }
    ~Display() { xcb_disconnect(m_c); }

    // Spawns the program and follows it until its window is painted, closes
    // the window and waits for the process to end.
    Run measure(const std::vector<std::string> &args, const std::vector<std::string> &env, int logFd,
                const std::function<void(pid_t, xcb_window_t)> &whilePainted = {})
    {
        Run run;
        drain();
        const Clock::time_point start = Clock::now();
        const pid_t pid = spawn(args, env, logFd);
        const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        if (pidFd < 0)
            fail("pidfd_open");

        xcb_window_t target = 0;
        std::vector<char> covered;
        long coveredCount = 0;
        bool painted = false, exited = false;
        const Clock::time_point deadline = start + std::chrono::seconds(60);
        while (!exited) {
            pollfd fds[2] = {{xcb_get_file_descriptor(m_c), POLLIN, 0}, {pidFd, POLLIN, 0}};
            if (Clock::now() > deadline) {
                kill(pid, SIGKILL);
                fail("the program did not show, paint and close its window within 60 s: " + args[0]);
            }
            poll(fds, 2, 100);
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_c)) {
                const uint8_t type = e->response_type & 0x7f;
                if (type == XCB_CREATE_NOTIFY) {
                    const auto *c = reinterpret_cast<xcb_create_notify_event_t *>(e);
                    if (c->parent == m_root && !c->override_redirect) {
                        // Created before the window can be drawn into, so no
                        // drawing is missed.
                        xcb_damage_create(m_c, xcb_generate_id(m_c), c->window,
                                          XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                        xcb_flush(m_c);
                    }
                } else if (type == XCB_MAP_NOTIFY && !target) {
                    const auto *m = reinterpret_cast<xcb_map_notify_event_t *>(e);
                    if (!m->override_redirect) {
                        run.mapMs = msSince(start, Clock::now());
                        target = m->window;
                        xcb_get_geometry_reply_t *g =
                            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, target), nullptr);
                        if (!g)
                            fail("no geometry for the mapped window");
                        run.width = g->width;
                        run.height = g->height;
                        free(g);
                        covered.assign(static_cast<std::size_t>(run.width) * run.height, 0);
                    }
                } else if (type == XCB_CONFIGURE_NOTIFY && target && !painted) {
                    // A toolkit may settle the size after mapping: what is
                    // painted of the new size is kept, the rest is to come.
                    const auto *c = reinterpret_cast<xcb_configure_notify_event_t *>(e);
                    if (c->window == target && (c->width != run.width || c->height != run.height)) {
                        std::vector<char> resized(static_cast<std::size_t>(c->width) * c->height, 0);
                        coveredCount = 0;
                        for (int y = 0; y < std::min<int>(run.height, c->height); ++y)
                            for (int x = 0; x < std::min<int>(run.width, c->width); ++x) {
                                const char px = covered[static_cast<std::size_t>(y) * run.width + x];
                                resized[static_cast<std::size_t>(y) * c->width + x] = px;
                                coveredCount += px;
                            }
                        covered.swap(resized);
                        run.width = c->width;
                        run.height = c->height;
                    }
                } else if (type == m_damageEvent && target && !painted) {
                    const auto *d = reinterpret_cast<xcb_damage_notify_event_t *>(e);
                    if (d->drawable == target) {
                        const int x1 = std::max(0, int(d->area.x)), y1 = std::max(0, int(d->area.y));
                        const int x2 = std::min(run.width, d->area.x + d->area.width);
                        const int y2 = std::min(run.height, d->area.y + d->area.height);
                        for (int y = y1; y < y2; ++y)
                            for (int x = x1; x < x2; ++x) {
                                char &px = covered[static_cast<std::size_t>(y) * run.width + x];
                                coveredCount += !px;
                                px = 1;
                            }
                        if (coveredCount == long(run.width) * run.height) {
                            painted = true;
                            run.paintedMs = msSince(start, Clock::now());
                            if (!m_screenshot.empty()) {
                                saveWindow(target, run.width, run.height, m_screenshot);
                                m_screenshot.clear();
                            }
                            if (whilePainted)
                                whilePainted(pid, target);
                            closeWindow(target);
                        }
                    }
                }
                free(e);
            }
            if (xcb_connection_has_error(m_c))
                fail("lost the X server");
            if (fds[1].revents & POLLIN) {
                int status = 0;
                rusage usage{};
                if (wait4(pid, &status, WNOHANG, &usage) == pid) {
                    run.exitMs = msSince(start, Clock::now());
                    run.maxRssKiB = usage.ru_maxrss;
                    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                    exited = true;
                }
            }
        }
        close(pidFd);
        if (!painted)
            fail(args[0] + " ended before its window was painted (exit " + std::to_string(run.exitCode) + ")");
        return run;
    }

    // The next measured window is saved to this file (PPM) once painted.
    void screenshotTo(std::string file) { m_screenshot = std::move(file); }

    // What a window manager does for a new window: give it the keyboard, so
    // that it becomes the active window with a focused control.
    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(m_c);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        if (!r)
            fail(std::string("no atom ") + name);
        const xcb_atom_t a = r->atom;
        free(r);
        return a;
    }

    // What a window manager does for the close box or Alt+F4.
    void closeWindow(xcb_window_t window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_protocols;
        message.data.data32[0] = m_delete;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        xcb_flush(m_c);
    }

    void saveWindow(xcb_window_t window, int width, int height, const std::string &file)
    {
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            m_c,
            xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width), uint16_t(height), ~0u),
            nullptr);
        // 32 bits a pixel, blue first, on the 24-bit screen of our server.
        if (!image || xcb_get_image_data_length(image) < width * height * 4) {
            free(image);
            std::fprintf(stderr, "bwc_startup: could not read the window for %s\n", file.c_str());
            return;
        }
        const uint8_t *data = xcb_get_image_data(image);
        std::ofstream out(file, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (int i = 0; i < width * height; ++i) {
            const char rgb[3] = {char(data[4 * i + 2]), char(data[4 * i + 1]), char(data[4 * i])};
            out.write(rgb, 3);
        }
        free(image);
    }

    void drain()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_c))
            free(e);
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_damageEvent = 0;
    xcb_atom_t m_protocols = 0, m_delete = 0;
    std::string m_screenshot;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Series {
    std::vector<double> map, painted, exit, rssMiB;
    void add(const Run &r)
    {
        map.push_back(r.mapMs);
        painted.push_back(r.paintedMs);
        exit.push_back(r.exitMs);
        rssMiB.push_back(double(r.maxRssKiB) / 1024.0);
    }
};

// One program of the interleaved run.
struct Program {
    std::string name;
    std::vector<std::string> args;
    Series series;
    int width = 0, height = 0;
    std::string keptTable; // put into the run's data folder first
};

} // namespace

int main(int argc, char **argv)
{
    const Options o = parse(argc, argv);
    const int logFd = open(o.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logFd < 0)
        fail("cannot open " + o.log);
    std::string homes = (std::filesystem::temp_directory_path() / "bwc-startup-XXXXXX").string();
    if (!mkdtemp(homes.data()))
        fail("cannot make a private temporary directory");
    if (!o.screenshots.empty())
        std::filesystem::create_directories(o.screenshots);

    XServer server;
    SessionBus bus(logFd);
    Display display(server.display());
    const std::vector<std::string> baseEnv = childEnvironment(server.display(), bus.address());

    auto runOnce = [&](const Program &program, const std::function<void(pid_t, xcb_window_t)> &whilePainted = {}) {
        const FreshHome home(homes);
        if (!program.keptTable.empty()) {
            const std::filesystem::path kept = home.path() / ".local/share/barrel-weight-calculator/table";
            std::filesystem::create_directories(kept.parent_path());
            std::filesystem::copy_file(program.keptTable, kept);
        }
        std::vector<std::string> env = baseEnv;
        env.push_back("HOME=" + home.path().string());
        return display.measure(program.args, env, logFd, whilePainted);
    };

    // The first run tells the window's size for the baseline.
    std::vector<Program> programs;
    programs.push_back({"product", {o.product}, {}, 0, 0, {}});
    const Run first = runOnce(programs[0]);
    if (first.exitCode != 0)
        fail("the product ended with exit code " + std::to_string(first.exitCode));
    // The bare window, and the same window with one line of text: the second
    // shows how much of the difference is the font system, which any window
    // with text pays.
    const std::string w = std::to_string(first.width), h = std::to_string(first.height);
    programs.push_back({"bare window", {o.baseline, w, h}, {}, 0, 0, {}});
    programs.push_back({"bare + text", {o.baseline, w, h, "text"}, {}, 0, 0, {}});
    for (const Peer &peer : o.peers)
        programs.push_back({peer.name, peer.command, {}, 0, 0, {}});
    if (!o.keptTable.empty())
        programs.push_back({"product, kept table", {o.product}, {}, 0, 0, o.keptTable});

    for (int i = 0; i < o.warmup + o.runs; ++i) {
        for (Program &program : programs) {
            if (i == o.warmup && !o.screenshots.empty()) {
                std::string file = program.name;
                std::replace_if(file.begin(), file.end(), [](char c) { return !std::isalnum(uint8_t(c)); }, '-');
                display.screenshotTo(o.screenshots + "/" + file + ".ppm");
            }
            const Run run = runOnce(program);
            if (run.exitCode != 0)
                fail(program.name + " ended with exit code " + std::to_string(run.exitCode));
            program.width = run.width;
            program.height = run.height;
            if (i >= o.warmup)
                program.series.add(run);
        }
    }

    const Series &p = programs[0].series, &b = programs[1].series, &t = programs[2].series;
    std::printf("Start-up on Xvfb %s: %d interleaved runs of each after %d warm-up runs, a fresh home each run; "
                "medians\n",
                server.display().c_str(), o.runs, o.warmup);
    int nameWidth = 16;
    for (const Program &program : programs)
        nameWidth = std::max(nameWidth, int(program.name.size()));
    std::printf("%-*s %11s %9s %9s %9s %9s %9s %10s\n", nameWidth, "", "window", "mapped", "painted", "exit",
                "peak RSS", "painted /", "painted /");
    std::printf("%-*s %11s %9s %9s %9s %9s %9s %10s\n", nameWidth, "", "", "ms", "ms", "ms", "MiB", "bare",
                "bare+text");
    for (const Program &program : programs) {
        const Series &s = program.series;
        const std::string size = std::to_string(program.width) + "x" + std::to_string(program.height);
        std::printf("%-*s %11s %9.2f %9.2f %9.2f %9.2f %9.3f %10.3f\n", nameWidth, program.name.c_str(), size.c_str(),
                    median(s.map), median(s.painted), median(s.exit), median(s.rssMiB),
                    median(s.painted) / median(b.painted), median(s.painted) / median(t.painted));
    }
    std::printf("painted, min .. max: product %.2f .. %.2f ms, bare window %.2f .. %.2f ms\n",
                *std::min_element(p.painted.begin(), p.painted.end()),
                *std::max_element(p.painted.begin(), p.painted.end()),
                *std::min_element(b.painted.begin(), b.painted.end()),
                *std::max_element(b.painted.begin(), b.painted.end()));

    // Idle: each window open and untouched for a while after it is painted.
    auto idle = [&](const Program &program) {
        Idle result;
        runOnce(program, [&](pid_t pid, xcb_window_t window) {
            display.focus(window);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const CpuSample a = sample(pid);
            const Clock::time_point t0 = Clock::now();
            std::this_thread::sleep_for(std::chrono::duration<double>(o.idleSeconds));
            const CpuSample z = sample(pid);
            result.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            result.cpuMs = z.ticksMs - a.ticksMs;
            result.schedMs = z.schedMs - a.schedMs;
            result.contextSwitches = z.switches - a.switches;
            result.rssKiB = z.rssKiB;
        });
        return result;
    };
    const Idle ip = idle(programs[0]);
    const Idle ib = idle(programs[1]);
    std::printf("\nIdle, window open, active and untouched for %.1f s (from 0.5 s after the first paint)\n",
                ip.seconds);
    std::printf("%-34s %13s %13s\n", "", "product", "bare window");
    std::printf("%-34s %10.1f ms %10.1f ms\n", "CPU time, utime+stime", ip.cpuMs, ib.cpuMs);
    std::printf("%-34s %10.3f ms %10.3f ms\n", "CPU time, all threads (schedstat)", ip.schedMs, ib.schedMs);
    std::printf("%-34s %13ld %13ld\n", "context switches, all threads", ip.contextSwitches, ib.contextSwitches);
    std::printf("%-34s %9.1f MiB %9.1f MiB\n", "resident memory", double(ip.rssKiB) / 1024, double(ib.rssKiB) / 1024);

    const double startRatio = median(p.painted) / median(t.painted);
    const double memoryDelta = median(p.rssMiB) - median(b.rssMiB);
    std::printf("\nGoals\n");
    std::printf("%-52s %10.3f  %s (<= 1.20)\n", "start-up to painted, product / bare window with text", startRatio,
                startRatio <= 1.2 ? "met" : "MISSED");
    std::printf("%-52s %7.2f MiB  %s (<= 5 MiB)\n", "peak memory, product - bare window", memoryDelta,
                memoryDelta <= 5 ? "met" : "MISSED");
    std::printf("%-52s %7.3f ms  %s (no timers, no polling)\n", "idle CPU over the idle period (schedstat)",
                ip.schedMs, ip.contextSwitches == 0 ? "met: not woken once" : "woken");
    close(logFd);
    std::error_code ignored;
    std::filesystem::remove_all(homes, ignored);
    return 0;
}
