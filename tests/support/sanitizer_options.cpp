// The leak checker's settings for every test program built with the sanitizers (the ASAN_OPTIONS
// of a run add to these).
//
// The render tests load the system's GL driver with dlopen, and it keeps a small block of
// thread-local storage that glibc allocates with malloc when the driver first touches it. GCC
// 12's sanitizer runtime watches __tls_get_addr to learn where such blocks are, and it takes any
// block that starts 16 bytes past a page boundary for one laid out by an older glibc,
// reading the block's bounds from the 16 bytes before it, which belong to another allocation.
// The allocator's chunk headers are 16 bytes, so one position in 256 of the driver's size class
// is such a block; when it lands there, the leak checker scans a range made of whatever those
// bytes held and dies at exit ("Tracer caught signal 11") after every test has passed. Where it
// lands moves with any change in the number of small allocations made before it, in any code.
// Without the interception the checker leaves those blocks unscanned; nothing of ours lives
// there (our thread-local variables are in the programs' own TLS, which is still scanned).
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
