#ifndef VESKO_UTILITY_VESKO_ASSERT_H
#define VESKO_UTILITY_VESKO_ASSERT_H

// Internal consistency checks. A failed check hands the expression text to a
// replaceable handler; the default one prints it and aborts. A handler that
// returns lets execution go on, so code after a check must stay safe.
namespace vesko {

using assertion_handler = void (*)(const char* expression, const char* file, int line);

// Installs a handler (null restores the default) and answers the previous one.
assertion_handler set_assertion_handler(assertion_handler handler);

void assertion_failed(const char* expression, const char* file, int line);

}  // namespace vesko

#define VESKO_ASSERT(expr) \
  ((expr) ? static_cast<void>(0) : ::vesko::assertion_failed(#expr, __FILE__, __LINE__))

#endif
