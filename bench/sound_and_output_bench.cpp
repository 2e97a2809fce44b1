// What the program costs the machine around it, measured with real parts and printed as a table
// with the goals beside the figures:
//  - waiting in a menu: CPU and wake-ups of each of its threads and of a PulseAudio server of the
//    benchmark's own (started and stopped here, with a null sink, in a private runtime folder),
//    against the same server with no client;
//  - the key clicks of a dot, from the rendered samples;
//  - the bytes and write() calls that one menu-bar move sends to the terminal (under strace);
//  - the time from the exit confirmation to the process gone;
//  - the first element sounded after the wait, recorded from the null sink's monitor;
//  - from a key to the first tone, for the program and for the sink at three buffer sizes;
//  - the server's and the sender's work while a training is sent, and the ticks it lost.
// TAVORIN_BENCH_IDLE_SECONDS sets the length of each waiting window (20 s unless given),
// TAVORIN_BENCH_REPETITIONS the repetitions of each training sent (20), and
// TAVORIN_BENCH_KEEP keeps the state folder (the program's log, the recordings).

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backends/host/real_clock.h"
#include "backends/sdl_audio/sdl_tone_sink.h"
#include "sound/key_click_level.h"
#include "sound/tone_spans.h"
#include "sound/tone_timeline.h"
#include "support/pty_session.h"

namespace tavorin {
namespace {

using namespace std::chrono_literals;
using Environment = std::vector<std::pair<std::string, std::string>>;
using testing::PtySession;

constexpr int kRateHz = 48'000;
constexpr int kPitchHz = 1000;  // the program's default tone
constexpr const char* kSinkName = "tavorin_bench";

double idle_seconds() {
  const char* value = std::getenv("TAVORIN_BENCH_IDLE_SECONDS");
  const double seconds = value != nullptr ? std::atof(value) : 0;
  return seconds > 0 ? seconds : 20;
}

// Starts `argv` with `environment` added, its standard output to `output_path` (or nowhere) and
// its standard error nowhere.
pid_t start_process(const std::vector<std::string>& argv, const Environment& environment,
                    const std::string& output_path = "/dev/null") {
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [name, value] : environment) {
      setenv(name.c_str(), value.c_str(), 1);
    }
    const int out = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
      args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

void stop_process(pid_t pid, int signal_number = SIGTERM) {
  if (pid > 0) {
    kill(pid, signal_number);
    waitpid(pid, nullptr, 0);
  }
}

// --- Per-thread CPU time and wake-ups, from /proc --------------------------------------------

struct ThreadTimes {
  std::string name;
  double cpu_seconds = 0;
  long switches = 0;  // voluntary and involuntary context switches: each one a wake-up
};

std::string read_line(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

std::map<int, ThreadTimes> thread_times(pid_t pid) {
  std::map<int, ThreadTimes> threads;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) {
    return threads;
  }
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') {
      continue;
    }
    const std::string task = tasks + "/" + entry->d_name;
    ThreadTimes times;
    times.name = read_line(task + "/comm");
    const std::string stat = read_line(task + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int index = 3; fields >> field; ++index) {  // field 3 is the state
      if (index == 14 || index == 15) {              // user and system time
        ticks += std::stol(field);
      }
      if (index == 15) {
        break;
      }
    }
    times.cpu_seconds = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::ifstream status(task + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        times.switches += std::stol(line.substr(line.find(':') + 1));
      }
    }
    threads[std::atoi(entry->d_name)] = times;
  }
  closedir(dir);
  return threads;
}

struct Usage {
  std::string name;
  double cpu_percent = 0;
  double wakeups_per_second = 0;
};

struct Window {
  std::vector<Usage> threads;
  Usage total;
};

// Samples `pid`'s threads over `seconds`, running `meanwhile` (which must take the time).
template <class Meanwhile>
Window measure(pid_t pid, double seconds, Meanwhile&& meanwhile) {
  const auto before = thread_times(pid);
  const auto start = std::chrono::steady_clock::now();
  meanwhile(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
  const auto after = thread_times(pid);
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Window window;
  window.total.name = "all threads";
  for (const auto& [tid, now] : after) {
    const auto then = before.find(tid);
    const ThreadTimes earlier = then != before.end() ? then->second : ThreadTimes{};
    Usage usage{now.name, 100.0 * (now.cpu_seconds - earlier.cpu_seconds) / elapsed,
                static_cast<double>(now.switches - earlier.switches) / elapsed};
    window.total.cpu_percent += usage.cpu_percent;
    window.total.wakeups_per_second += usage.wakeups_per_second;
    window.threads.push_back(usage);
  }
  return window;
}

// --- The sound server ------------------------------------------------------------------------

// Debian's PulseAudio as a process of the benchmark's own: a null sink at the program's rate,
// idle sinks suspended after 5 s as a desktop's default configuration does, anonymous access
// through a socket in a private folder.
class SoundServer {
 public:
  static std::unique_ptr<SoundServer> start(std::string& error) {
    char folder[] = "/tmp/tavorin-bench-pulse-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
      error = "no temporary folder";
      return nullptr;
    }
    std::unique_ptr<SoundServer> server(new SoundServer(folder));
    server->pid_ = start_process(
        {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
         "--log-target=file:" + server->folder_ + "/log", "-L",
         "module-native-protocol-unix auth-anonymous=1 socket=" + server->socket(), "-L",
         std::string("module-null-sink sink_name=") + kSinkName +
             " rate=48000 channels=1 format=float32le",
         "-L", "module-suspend-on-idle timeout=5"},
        server->environment());
    for (int i = 0; i < 100 && !server->sink_state(); ++i) {
      std::this_thread::sleep_for(50ms);
    }
    if (!server->sink_state()) {
      error = "pulseaudio did not start (see " + server->folder_ + "/log)";
      server->keep_folder_ = true;
      return nullptr;
    }
    return server;
  }

  ~SoundServer() {
    stop_process(pid_);
    if (!keep_folder_) {
      std::filesystem::remove_all(folder_);
    }
  }

  pid_t pid() const { return pid_; }
  std::string address() const { return "unix:" + socket(); }
  // What a client of this server needs in its environment.
  Environment environment() const {
    return {{"XDG_RUNTIME_DIR", folder_}, {"HOME", folder_}, {"PULSE_SERVER", address()}};
  }

  // The null sink's state as pactl reports it ("SUSPENDED", "IDLE", "RUNNING").
  std::optional<std::string> sink_state() const {
    const std::string command = "PULSE_SERVER=" + address() + " pactl list short sinks 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
      return std::nullopt;
    }
    std::optional<std::string> state;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
      std::istringstream fields(line);
      std::string index, name, module, format, channels, rate, sink_state;
      fields >> index >> name >> module >> format >> channels >> rate >> sink_state;
      if (name == kSinkName) {
        state = sink_state;
      }
    }
    pclose(pipe);
    return state;
  }

  // Waits up to `timeout` for the null sink to be suspended: no stream is left on it.
  bool wait_suspended(std::chrono::milliseconds timeout) const {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      if (sink_state() == "SUSPENDED") {
        return true;
      }
      std::this_thread::sleep_for(250ms);
    }
    return false;
  }

 private:
  explicit SoundServer(std::string folder) : folder_(std::move(folder)) {}
  std::string socket() const { return folder_ + "/native"; }

  std::string folder_;
  pid_t pid_ = -1;
  bool keep_folder_ = false;
};

// --- The program -----------------------------------------------------------------------------

std::unique_ptr<PtySession> start_program(const SoundServer& server,
                                          const std::string& state_folder,
                                          std::vector<std::string> prefix = {}) {
  PtySession::Options options;
  options.command = std::move(prefix);
  options.command.push_back(TAVORIN_PROGRAM);
  options.environment = server.environment();
  options.environment.emplace_back("SDL_AUDIODRIVER", "pulseaudio");
  options.environment.emplace_back("XDG_STATE_HOME", state_folder);
  return PtySession::spawn(options);
}

// From the start to the main menu, where the program waits.
bool reach_main_menu(PtySession& session) {
  if (!session.wait_for_text("Configuraçäo!", 10s)) {
    return false;
  }
  session.press(PtySession::Key::kEnter);
  if (!session.wait_for_text("Qual velocidade desejada", 5s)) {
    return false;
  }
  session.send("12");
  return session.wait_for_text("Letras:  A E I O U T M", 5s);
}

// From the main menu: the exit confirmation, "S", then the wait for the process to end.
std::optional<double> exit_milliseconds(PtySession& session) {
  session.press(PtySession::Key::kEscape);
  if (!session.wait_for_text("Deseja realmente terminar o TAVORIN?", 5s)) {
    return std::nullopt;
  }
  session.pump_for(300ms);
  const auto start = std::chrono::steady_clock::now();
  session.send("s");
  // The end is seen as it comes, without reaping, so that the session still can.
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(session.pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == session.pid()) {
      break;
    }
    if (std::chrono::steady_clock::now() - start > 5s) {
      return std::nullopt;
    }
    // Reads the screen meanwhile (a full terminal would hold the program up); once the
    // program has gone, this returns at once.
    session.pump_for(5ms);
  }
  const double milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  session.wait_exit(5s);
  return milliseconds;
}

// --- Writes to the terminal, from strace's log -------------------------------------------------

struct Write {
  double time = 0;  // seconds since the epoch, as strace -ttt gives them
  long bytes = 0;
};

std::vector<Write> terminal_writes(const std::string& log_path) {
  std::vector<Write> writes;
  std::ifstream log(log_path);
  std::string line;
  while (std::getline(log, line)) {
    // strace -y names each descriptor's file: only the writes that reach the terminal count.
    const std::size_t call = line.find("write(1</dev/pts/");
    const std::size_t result = line.rfind(" = ");
    if (call == std::string::npos || result == std::string::npos) {
      continue;
    }
    std::istringstream fields(line.substr(0, call));
    std::string pid;
    Write write;
    fields >> pid >> write.time;
    write.bytes = std::atol(line.c_str() + result + 3);
    writes.push_back(write);
  }
  return writes;
}

double epoch_seconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

struct Moves {
  int moves = 0;
  long most_bytes = 0;
  long most_writes = 0;
  double mean_bytes = 0;
  long wipe_writes = 0;  // from "S" to the end, the 40 steps of the wipe and the way out
};

std::optional<Moves> menu_moves(const SoundServer& server, const std::string& state_folder) {
  const std::string log = state_folder + "/strace.log";
  auto session = start_program(
      server, state_folder,
      {"/usr/bin/strace", "-f", "-qq", "-ttt", "-y", "-s", "0", "-e", "trace=write", "-o", log});
  if (!reach_main_menu(*session)) {
    return std::nullopt;
  }
  session->pump_for(1s);
  std::vector<double> marks;
  for (int i = 0; i < 12; ++i) {
    marks.push_back(epoch_seconds());
    session->press(i % 4 == 3 ? PtySession::Key::kLeft : PtySession::Key::kRight);
    session->pump_for(300ms);
  }
  session->press(PtySession::Key::kEscape);
  if (!session->wait_for_text("Deseja realmente terminar o TAVORIN?", 5s)) {
    return std::nullopt;
  }
  session->pump_for(300ms);
  const double exit_mark = epoch_seconds();
  session->send("s");
  session->wait_exit(10s);

  const std::vector<Write> writes = terminal_writes(log);
  Moves moves;
  moves.moves = static_cast<int>(marks.size());
  long all_bytes = 0;
  for (const double mark : marks) {
    long bytes = 0;
    long count = 0;
    for (const Write& w : writes) {
      if (w.time >= mark && w.time < mark + 0.3) {
        bytes += w.bytes;
        ++count;
      }
    }
    moves.most_bytes = std::max(moves.most_bytes, bytes);
    moves.most_writes = std::max(moves.most_writes, count);
    all_bytes += bytes;
  }
  moves.mean_bytes = static_cast<double>(all_bytes) / moves.moves;
  moves.wipe_writes = std::count_if(writes.begin(), writes.end(),
                                    [&](const Write& w) { return w.time >= exit_mark; });
  return moves;
}

// --- The first element after the wait ----------------------------------------------------------

struct FirstElement {
  bool found = false;
  std::int64_t samples = 0;       // its length on the recording
  std::int64_t ticks = 0;         // the whole ticks that length is
  double largest_difference = 0;  // from its rendering, in full scale
};

FirstElement first_element(const std::string& recording_path) {
  std::ifstream file(recording_path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  FirstElement element;
  const auto first =
      std::find_if(samples.begin(), samples.end(), [](float s) { return std::abs(s) > 1e-9f; });
  if (first == samples.end()) {
    return element;
  }
  // The element began on the exact zero before its first sound; it ends where silence lasts.
  const auto start = static_cast<std::int64_t>(first - samples.begin()) - 1;
  std::int64_t end = start + 1;
  std::int64_t quiet = 0;
  for (std::int64_t i = start + 1; i < static_cast<std::int64_t>(samples.size()) && quiet < 480;
       ++i) {
    quiet = samples[static_cast<std::size_t>(i)] == 0.0f ? quiet + 1 : 0;
    end = i + 1;
  }
  end -= quiet;
  element.found = true;
  element.samples = end - start + 1;  // the closing zero belongs to the element too
  // Rendered again at a place on the grid where it has the same length (tick boundaries are
  // rounded to samples, so lengths of the same ticks differ by one sample here and there). The
  // sound runs half an edge before its first tick boundary and half an edge and one sample
  // past its last.
  const ToneTimeline grid(kRateHz);
  const std::int64_t edges = 2 * grid.half_ramp_samples() + 1;
  const std::int64_t between_boundaries = element.samples - edges;
  element.ticks =
      std::max<std::int64_t>(1, std::llround(static_cast<double>(between_boundaries) /
                                             static_cast<double>(grid.tick_boundary(1))));
  std::int64_t tick = 1;
  while (tick < 1000 && grid.tick_boundary(tick + element.ticks) - grid.tick_boundary(tick) !=
                            between_boundaries) {
    ++tick;
  }
  ToneTimeline timeline(kRateHz);
  const TimelineTone tone = timeline.add(kPitchHz, static_cast<int>(element.ticks),
                                         grid.tick_boundary(tick) - grid.half_ramp_samples());
  std::vector<float> reference(static_cast<std::size_t>(tone.sound_end - tone.sound_begin));
  timeline.render(tone.sound_begin, reference);
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const auto at = static_cast<std::size_t>(start) + i;
    const float got = at < samples.size() ? samples[at] : 0.0f;
    element.largest_difference =
        std::max(element.largest_difference, static_cast<double>(std::abs(got - reference[i])));
  }
  return element;
}

// --- From a key to the first tone ---------------------------------------------------------------

// The null sink's monitor read as it plays, each block stamped when it comes: a sample was
// played at most the block's length of samples after it before the block's stamp (parec asks
// for 10 ms blocks), so the time a tone began is known to about 10 ms.
class TimedRecorder {
 public:
  TimedRecorder(const SoundServer& server, const std::string& fifo) {
    mkfifo(fifo.c_str(), 0600);
    pid_ = start_process({"parec", "-d", std::string(kSinkName) + ".monitor", "--format=float32le",
                          "--channels=1", "--rate=48000", "--latency-msec=10"},
                         server.environment(), fifo);
    reader_ = std::thread([this, fifo] {
      const int fd = open(fifo.c_str(), O_RDONLY);
      std::vector<char> block(4096);
      std::size_t pending = 0;
      for (;;) {
        const ssize_t got = read(fd, block.data() + pending, block.size() - pending);
        if (got <= 0) {
          break;
        }
        const auto now = std::chrono::steady_clock::now();
        pending += static_cast<std::size_t>(got);
        const std::size_t whole = pending / sizeof(float);
        std::lock_guard lock(mutex_);
        const std::size_t first = samples_.size();
        samples_.resize(first + whole);
        std::memcpy(samples_.data() + first, block.data(), whole * sizeof(float));
        std::memmove(block.data(), block.data() + whole * sizeof(float),
                     pending - whole * sizeof(float));
        pending -= whole * sizeof(float);
        stamps_.emplace_back(samples_.size(), now);
      }
      close(fd);
    });
  }
  ~TimedRecorder() {
    stop_process(pid_, SIGINT);
    reader_.join();
  }

  // How long after `key` the first tone that began after it began, in ms; none when none did.
  std::optional<double> first_tone_after(std::chrono::steady_clock::time_point key) {
    std::lock_guard lock(mutex_);
    for (const auto& [rise, fall] : half_amplitude_spans(samples_, kPitchHz, kRateHz)) {
      static_cast<void>(fall);
      const auto played = played_at(rise);
      if (played > key) {
        return std::chrono::duration<double, std::milli>(played - key).count();
      }
    }
    return std::nullopt;
  }

 private:
  // The earliest stamp of a block holding `sample`, less the samples after it in that block.
  std::chrono::steady_clock::time_point played_at(double sample) const {
    for (const auto& [end, stamp] : stamps_) {
      if (static_cast<double>(end) > sample) {
        return stamp -
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>((static_cast<double>(end) - sample) / kRateHz));
      }
    }
    return std::chrono::steady_clock::time_point::max();
  }

  pid_t pid_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::vector<float> samples_;
  std::vector<std::pair<std::size_t, std::chrono::steady_clock::time_point>> stamps_;
};

struct FirstTone {
  const char* what;
  const char* goal;
  std::vector<double> ms;
};

// One run through the cases, each measured from the key that starts it.
void first_tones(const SoundServer& server, const std::string& state_folder,
                 std::vector<FirstTone>& cases) {
  auto session = start_program(server, state_folder);
  if (!reach_main_menu(*session)) {
    return;
  }
  TimedRecorder recorder(server, state_folder + "/monitor.fifo");
  session->pump_for(3s);  // past the rest: the device closed
  const auto measure_key = [&](std::size_t which, auto&& press) {
    const auto key = std::chrono::steady_clock::now();
    press();
    session->pump_for(1500ms);
    if (const auto ms = recorder.first_tone_after(key)) {
      cases[which].ms.push_back(*ms);
    }
  };
  session->send("1");
  session->wait_for_text("Exercicios", 5s);
  session->pump_for(500ms);
  session->press(PtySession::Key::kEnter);
  session->wait_for_text("Quantas vezes deseja que se repita?", 5s);
  session->pump_for(500ms);
  session->send("5");
  measure_key(0, [&] { session->send("\r"); });
  session->press(PtySession::Key::kEscape);
  session->wait_for_text("Deseja realmente terminar o TREINAMENTO?", 10s);
  session->pump_for(1s);
  measure_key(1, [&] { session->send("n"); });
  session->press(PtySession::Key::kEscape);
  session->wait_for_text("Deseja realmente terminar o TREINAMENTO?", 10s);
  session->pump_for(3s);
  measure_key(2, [&] { session->send("n"); });
  session->press(PtySession::Key::kEscape);
  session->wait_for_text("Deseja realmente terminar o TREINAMENTO?", 10s);
  session->pump_for(300ms);
  session->send("s");
  session->wait_for_text("Letras:  A E I O U T M", 5s);
  session->pump_for(3s);
  session->send("1");
  session->wait_for_text("Exercicios", 5s);
  session->pump_for(500ms);
  session->press(PtySession::Key::kDown);
  session->pump_for(500ms);
  measure_key(3, [&] { session->press(PtySession::Key::kEnter); });
  ::kill(session->pid(), SIGTERM);
  session->wait_exit(5s);
}

// Text practice, in a session of its own: from the Enter that ends the typed text, after the
// program has rested in the field, to its first letter's tone, which should sound as the letter
// shows.
void first_text_tone(const SoundServer& server, const std::string& state_folder,
                     FirstTone& text_case) {
  auto session = start_program(server, state_folder);
  if (!reach_main_menu(*session)) {
    return;
  }
  TimedRecorder recorder(server, state_folder + "/monitor-text.fifo");
  session->send("T");
  session->wait_for_text("Para iniciantes", 5s);
  session->pump_for(500ms);
  session->press(PtySession::Key::kEnter);
  session->wait_for_text("Digite o texto p/ ser transmitido", 5s);
  session->send("e");
  session->pump_for(3s);  // past the rest: the device closed
  const auto key = std::chrono::steady_clock::now();
  session->press(PtySession::Key::kEnter);
  session->pump_for(1500ms);
  if (const auto ms = recorder.first_tone_after(key)) {
    text_case.ms.push_back(*ms);
  }
  ::kill(session->pid(), SIGTERM);
  session->wait_exit(5s);
}

// The sink in this process against the same sink monitor: the first tone after a key, with the
// device woken by the key and the tone asked for a tenth of a second later (a training's poll),
// and with the device running and the tone asked for at once (a stop dialog answered).
struct WakeLatency {
  int buffer = 0;
  std::vector<double> woken;    // from the poll's end
  std::vector<double> running;  // from the key
};

WakeLatency wake_latency(const SoundServer& server, int buffer, const std::string& fifo) {
  WakeLatency latency;
  latency.buffer = buffer;
  for (const auto& [name, value] : server.environment()) {
    setenv(name.c_str(), value.c_str(), 1);
  }
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  TimedRecorder recorder(server, fifo);
  RealClock clock;
  Opened<SdlToneSink> sink = SdlToneSink::open(clock, buffer);
  if (!sink) {
    return latency;
  }
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(3s);
    auto key = std::chrono::steady_clock::now();
    sink->wake();
    clock.sleep_until(clock.now() + 100ms);
    sink->play(kPitchHz, 1);
    sink->play(10, 10);
    std::this_thread::sleep_for(1s);
    if (const auto ms = recorder.first_tone_after(key)) {
      latency.woken.push_back(*ms - 100);
    }
    key = std::chrono::steady_clock::now();
    sink->wake();
    sink->play(kPitchHz, 1);
    sink->play(10, 10);
    std::this_thread::sleep_for(1s);
    if (const auto ms = recorder.first_tone_after(key)) {
      latency.running.push_back(*ms);
    }
    sink->rest();
  }
  sink.take().reset();
  unsetenv("SDL_AUDIODRIVER");
  std::sort(latency.woken.begin(), latency.woken.end());
  std::sort(latency.running.begin(), latency.running.end());
  return latency;
}

// --- Sending, side by side ----------------------------------------------------------------------

// Lesson 1's training at speed 12 sent through the sink in this process, as the training loop
// asks for it: a tenth of a second's key poll, the letter A and the extra character gap, again
// and again; recorded, then found again on the recording at half amplitude.
struct Sending {
  std::string label;
  Usage server;
  Usage sink;  // this process, which does little but send
  int repetitions = 0;
  int found = 0;         // tones found on the recording
  int ticks_lost = 0;    // over all repetitions
  int off_the_grid = 0;  // tones and gaps not their ticks to within 1.5 samples
};

int repetitions_wanted() {
  const char* value = std::getenv("TAVORIN_BENCH_REPETITIONS");
  const int repetitions = value != nullptr ? std::atoi(value) : 0;
  return repetitions > 0 ? repetitions : 20;
}

Sending send_training(const std::string& label, const SoundServer* server, int buffer,
                      const std::string& recording, int repetitions) {
  Sending sending;
  sending.label = label;
  sending.repetitions = repetitions;
  pid_t recorder = -1;
  if (server != nullptr) {
    for (const auto& [name, value] : server->environment()) {
      setenv(name.c_str(), value.c_str(), 1);
    }
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    recorder =
        start_process({"parec", "-d", std::string(kSinkName) + ".monitor", "--format=float32le",
                       "--channels=1", "--rate=48000", "--latency-msec=20"},
                      server->environment(), recording);
    std::this_thread::sleep_for(300ms);
  } else {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
  }
  RealClock clock;
  Opened<SdlToneSink> sink = SdlToneSink::open(clock, buffer);
  if (!sink) {
    std::fprintf(stderr, "%s: no sound device: %s\n", label.c_str(), sink.error().c_str());
    return sending;
  }
  const int pitch = sink->sample_rate_hz() / 48;
  const int rate = sink->sample_rate_hz();
  sink->wake();
  clock.sleep_until(clock.now() + 300ms);
  const auto send = [&](std::chrono::milliseconds) {
    for (int i = 0; i < repetitions; ++i) {
      clock.sleep_until(clock.now() + 100ms);
      sink->play(pitch, 1);
      sink->play(10, 1);
      sink->play(pitch, 4);
      sink->play(10, 10);
      sink->play(10, 10);
    }
  };
  const Window server_window =
      measure(server != nullptr ? server->pid() : getpid(), 0, [&](auto d) {
        sending.sink = measure(getpid(), 0, send).total;
        (void)d;
      });
  sending.server = server != nullptr ? server_window.total : Usage{};
  sink->rest();
  for (int i = 0; i < 200 && !sink->resting(); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  sink.take().reset();
  if (recorder > 0) {
    std::this_thread::sleep_for(300ms);
    stop_process(recorder, SIGINT);
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");

  std::ifstream file(recording, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  const auto spans = half_amplitude_spans(samples, pitch, rate);
  sending.found = static_cast<int>(spans.size());
  const double tick = rate * 65536.0 / 1193182.0;
  const auto off = [&](double length, int ticks) { return std::abs(length - ticks * tick) > 1.5; };
  // Each tone is a dot or a dash by its length, so that a tone lost at the start (a device
  // slow to open) shifts nothing.
  const auto ticks_of = [&](double length) { return static_cast<int>(std::lround(length / tick)); };
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const double length = spans[i].second - spans[i].first;
    const bool dot = ticks_of(length) <= 2;
    sending.off_the_grid += off(length, dot ? 1 : 4) ? 1 : 0;
    if (i > 0) {
      const double gap = spans[i].first - spans[i - 1].second;
      const bool after_dot = ticks_of(spans[i - 1].second - spans[i - 1].first) <= 2;
      sending.off_the_grid += off(gap, after_dot ? 3 : 24) ? 1 : 0;
      if (!after_dot) {
        sending.ticks_lost += ticks_of(gap) - 24;
      }
    }
  }
  return sending;
}

// --- The table -------------------------------------------------------------------------------

std::string format(const char* pattern, double a, double b = 0) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

void row(const std::string& what, const std::string& measured, const std::string& goal) {
  std::printf("  %-44s %-24s %s\n", what.c_str(), measured.c_str(), goal.c_str());
}

std::string usage_text(const Usage& usage) {
  return format("%.2f %%, %.1f/s", usage.cpu_percent, usage.wakeups_per_second);
}

int run() {
  const double seconds = idle_seconds();
  std::string error;
  const std::unique_ptr<SoundServer> server = SoundServer::start(error);
  if (server == nullptr) {
    std::fprintf(stderr, "sound benchmark: %s\n", error.c_str());
    return 1;
  }
  char state_folder_name[] = "/tmp/tavorin-bench-state-XXXXXX";
  const std::string state_folder = mkdtemp(state_folder_name);

  std::printf("Measuring, about %.0f s (TAVORIN_BENCH_IDLE_SECONDS=%.0f per window)...\n",
              2 * seconds + 30, seconds);
  std::fflush(stdout);
  const bool idle_server_suspended = server->wait_suspended(10s);
  const Window no_client = measure(
      server->pid(), seconds, [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); });

  auto session = start_program(*server, state_folder);
  if (!reach_main_menu(*session)) {
    std::fprintf(stderr, "sound benchmark: the main menu did not appear\n%s\n",
                 session->screen_text().c_str());
    return 1;
  }
  // The start-up's look at the device left a stream behind for a moment; the server suspends
  // the sink 5 s after the last stream has gone.
  const bool suspended_while_waiting = server->wait_suspended(10s);
  Window program_window;
  const Window server_window = measure(server->pid(), seconds, [&](std::chrono::milliseconds d) {
    program_window = measure(session->pid(), std::chrono::duration<double>(d).count(),
                             [&](std::chrono::milliseconds w) { session->pump_for(w); });
  });

  // The first element after the wait, as the sink plays it: the recorder and the training start
  // together, so the sink wakes for both.
  const std::string recording = state_folder + "/first.raw";
  session->send("1");
  session->wait_for_text("Aula", 5s);
  session->pump_for(300ms);
  session->press(PtySession::Key::kEnter);
  session->wait_for_text("Quantas vezes deseja que se repita?", 5s);
  session->pump_for(300ms);
  Environment recorder_environment = server->environment();
  const pid_t recorder =
      start_process({"parec", "-d", std::string(kSinkName) + ".monitor", "--format=float32le",
                     "--channels=1", "--rate=48000", "--latency-msec=20"},
                    recorder_environment, recording);
  session->send("3\r");
  session->pump_for(3s);
  if (std::getenv("TAVORIN_BENCH_KEEP") != nullptr) {
    std::printf("%s\n", session->screen_text().c_str());
  }
  stop_process(recorder, SIGINT);
  const FirstElement element = first_element(recording);
  // The training goes on sounding (five repetitions of each letter): the program's and the
  // server's work while it sends.
  Window program_sending;
  const Window server_sending = measure(server->pid(), 10.0, [&](std::chrono::milliseconds d) {
    program_sending = measure(session->pid(), std::chrono::duration<double>(d).count(),
                              [&](std::chrono::milliseconds w) { session->pump_for(w); });
  });
  session->press(PtySession::Key::kEscape);
  session->wait_for_text("Deseja realmente terminar o TREINAMENTO?", 5s);
  session->pump_for(200ms);
  session->send("s");
  session->wait_for_text("Letras:  A E I O U T M", 5s);
  session->pump_for(500ms);

  std::vector<double> exits;
  if (const auto ms = exit_milliseconds(*session)) {
    exits.push_back(*ms);
  }
  for (int i = 0; i < 8; ++i) {
    auto again = start_program(*server, state_folder);
    if (!reach_main_menu(*again)) {
      std::fprintf(stderr, "exit run %d: no main menu\n%s\n", i, again->screen_text().c_str());
      continue;
    }
    again->pump_for(500ms);
    if (const auto ms = exit_milliseconds(*again)) {
      exits.push_back(*ms);
    } else {
      std::fprintf(stderr, "exit run %d: did not end\n%s\n", i, again->screen_text().c_str());
    }
  }
  std::sort(exits.begin(), exits.end());
  std::vector<FirstTone> tones = {
      {"count's Enter to the training's first tone", "100-155 ms", {}},
      {"\"n\" a second into a stop dialog", "at most 55 ms", {}},
      {"\"n\" three seconds into a stop dialog", "at most 55 ms", {}},
      {"Enter on Exercicios to the first question", "250-305 ms", {}},
      {"Enter on the typed text to its first letter", "as the letter shows", {}},
  };
  for (int i = 0; i < 3; ++i) {
    first_tones(*server, state_folder, tones);
    first_text_tone(*server, state_folder, tones.back());
  }
  std::vector<WakeLatency> latencies;
  for (const int buffer : {512, 1024, 2048}) {
    latencies.push_back(
        wake_latency(*server, buffer, state_folder + format("/latency-%.0f.fifo", buffer)));
  }
  const int repetitions = repetitions_wanted();
  std::vector<Sending> sendings;
  for (const int buffer : {512, 1024, 2048}) {
    sendings.push_back(send_training(format("PulseAudio, %.0f-sample buffer", buffer), server.get(),
                                     buffer, state_folder + format("/sent-%.0f.raw", buffer),
                                     repetitions));
  }
  sendings.push_back(send_training(
      format("disk driver, %.0f-sample buffer", SdlToneSink::kWantedBufferSamples), nullptr,
      SdlToneSink::kWantedBufferSamples, state_folder + "/sent-disk.raw", repetitions));
  const std::optional<Moves> moves = menu_moves(*server, state_folder);

  ToneTimeline timeline(kRateHz);
  const TimelineTone dot = timeline.add(kPitchHz, 1, 0);  // a dot at speed 12 lasts one tick
  std::vector<float> dot_samples(static_cast<std::size_t>(dot.sound_end - dot.sound_begin));
  timeline.render(dot.sound_begin, dot_samples);

  std::printf("\n  %-44s %-24s %s\n", "", "measured", "goal");
  std::printf("Waiting in the main menu for %.0f s, PulseAudio null sink (CPU, wake-ups/s):\n",
              seconds);
  for (const Usage& thread : program_window.threads) {
    row("program thread \"" + thread.name + "\"", usage_text(thread), "0 wake-ups/s");
  }
  row("program, all threads", usage_text(program_window.total), "0 wake-ups/s");
  row("sound server, no client", usage_text(no_client.total), "");
  row("sound server, program waiting", usage_text(server_window.total),
      "within noise of no client");
  row("null sink suspended (no stream left)",
      std::string(idle_server_suspended ? "yes" : "no") + " / " +
          (suspended_while_waiting ? "yes" : "no"),
      "yes / yes");
  std::printf("From the key to the first tone, on the sink's monitor (lowest-highest of 3):\n");
  for (FirstTone& tone : tones) {
    std::sort(tone.ms.begin(), tone.ms.end());
    row(tone.what,
        tone.ms.empty() ? std::string("not measured")
                        : format("%.0f-", tone.ms.front()) + format("%.0f ms", tone.ms.back()),
        tone.goal);
  }
  std::printf("The sink in this process, from the key to the first tone (lowest-highest of 3):\n");
  const auto range = [](const std::vector<double>& ms) {
    return ms.empty() ? std::string("not measured")
                      : format("%.0f-", ms.front()) + format("%.0f ms", ms.back());
  };
  for (const WakeLatency& latency : latencies) {
    row(format("%.0f samples: woken by the key, after a 0.1 s poll", latency.buffer),
        range(latency.woken), "at most 55 ms after the poll");
    row(format("%.0f samples: running, asked at once", latency.buffer), range(latency.running),
        "at most 55 ms");
  }
  std::printf("Sending lesson 1's training at speed 12 from this process, %d repetitions:\n",
              repetitions);
  for (const Sending& sent : sendings) {
    row(sent.label + ": server", sent.label.rfind("disk", 0) == 0 ? "-" : usage_text(sent.server),
        "at most cwcp's 4.6 %, 800/s");
    row(sent.label + ": sink's process", usage_text(sent.sink), "");
    row(sent.label + ": ticks lost", format("%.0f (%.0f tones found)", sent.ticks_lost, sent.found),
        "0");
    row(sent.label + ": tones, gaps off their ticks", format("%.0f", sent.off_the_grid),
        "0 (1.5 samples)");
  }
  std::printf("While a training sounds, 10 s (CPU, wake-ups/s):\n");
  row("program, all threads", usage_text(program_sending.total), "");
  row("sound server", usage_text(server_sending.total), "at most cwcp's 4.6 %, 800/s");
  std::printf("Key clicks of a dot at speed 12 (%d Hz, %d Hz), dB from the tone:\n", kPitchHz,
              kRateHz);
  constexpr std::pair<double, double> kClickGoals[] = {
      {200, -45}, {300, -80}, {500, -80}, {1000, -80}};
  for (const auto& [offset, goal] : kClickGoals) {
    row(format("%.0f Hz away", offset),
        format("%.1f dB", key_click_db(dot_samples, kPitchHz, kRateHz, offset)),
        format("below %.0f dB", goal));
  }
  std::printf("Terminal output (strace):\n");
  if (moves) {
    row(format("one menu-bar move (%.0f moves): most bytes", moves->moves),
        format("%.0f B (mean %.0f B)", static_cast<double>(moves->most_bytes), moves->mean_bytes),
        "at most 88 B");
    row("one menu-bar move: most write() calls",
        format("%.0f", static_cast<double>(moves->most_writes)), "1");
    row("exit: write() calls from \"S\" to the end",
        format("%.0f for 40 wipe steps", static_cast<double>(moves->wipe_writes)),
        "one a step, and the way out");
  } else {
    row("menu-bar moves", "not measured (no main menu)", "");
  }
  std::printf("Exit:\n");
  if (!exits.empty()) {
    row(format("\"S\" to the process gone (median of %.0f)", static_cast<double>(exits.size())),
        format("%.0f ms (%.0f-", exits[exits.size() / 2], exits.front()) +
            format("%.0f ms)", exits.back()),
        "within 250 ms");
  }
  std::printf("The first element after the wait (parec on the sink's monitor):\n");
  if (element.found) {
    row("length; largest difference from rendering",
        format("%.0f samples (%.0f ticks), ", static_cast<double>(element.samples),
               static_cast<double>(element.ticks)) +
            format("%.1g", element.largest_difference),
        "whole: 0 difference");
  } else {
    row("first element", "nothing recorded", "whole");
  }
  if (std::getenv("TAVORIN_BENCH_KEEP") != nullptr) {
    std::printf("State kept in %s\n", state_folder.c_str());
  } else {
    std::filesystem::remove_all(state_folder);
  }
  return 0;
}

}  // namespace
}  // namespace tavorin

int main() {
  return tavorin::run();
}
