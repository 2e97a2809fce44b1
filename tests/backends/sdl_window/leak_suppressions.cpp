// SDL's video start-up on Linux connects to the session bus, and libdbus keeps its connection
// buffers until the process ends; LeakSanitizer reports them as leaks of every test that opens
// a window. They are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
