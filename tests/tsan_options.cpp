// Under ThreadSanitizer the uninstrumented OpenMP runtime is left to its
// archer tool; reports from the runtime itself would be false.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
extern "C" const char* __tsan_default_options() {
  return "ignore_noninstrumented_modules=1:halt_on_error=1";
}
#endif
#endif
