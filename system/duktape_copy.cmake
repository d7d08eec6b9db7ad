# Copies Duktape's amalgamated source from DUKTAPE_SOURCE_DIR into
# duktape_dir with the changes the script host needs (system/script_host.h):
#
# - the configuration turns on the engine's interrupt counter and its
#   execution time-out check, which asks wc_script_timed_out with the heap's
#   user data (the packaged library has neither);
# - the interrupt comes every DUK_WC_INTERRUPT_INTERVAL instructions rather
#   than every 262,144, so that a script stops soon after its limit;
# - the built-ins that can run long inside one instruction ask the same check
#   as they go: string concatenation and joins (once per piece built, which
#   can be a copy of the largest text the heap holds), the regular-expression
#   matcher (every 4,096 steps: backtracking can take exponential time on a
#   short text), the comparisons of a sort, every return from a native
#   function, and property reads and tests (counted against the interrupt
#   counter, so a loop over a sparse array of 2^32 - 1 places is cut too).
#
# A check that finds the time out throws the engine's own "execution
# timeout" RangeError and zeroes the interrupt counter, so the next
# instruction of any catch or finally block throws it again, as the
# executor's own check does.
#
# Each change is made at one exact place of the source; a source that does
# not read as expected stops the configuration. Files are written only when
# their text changes, so a new configuration does not rebuild the engine.
#
# Also runs as a script: cmake -DDUKTAPE_SOURCE_DIR=... -Dduktape_dir=... -P

set(DUK_WC_INTERRUPT_INTERVAL 1024)

function(duktape_change text_var old new)
  string(FIND "${${text_var}}" "${old}" first)
  string(FIND "${${text_var}}" "${old}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "Duktape's source does not hold one \"${old}\": the copy cannot be changed")
  endif()
  string(REPLACE "${old}" "${new}" changed "${${text_var}}")
  set(${text_var} "${changed}" PARENT_SCOPE)
endfunction()

function(duktape_write path text)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()

file(READ ${DUKTAPE_SOURCE_DIR}/duk_config.h config)
duktape_change(config "#undef DUK_USE_INTERRUPT_COUNTER" "#define DUK_USE_INTERRUPT_COUNTER")
duktape_change(config "#undef DUK_USE_EXEC_TIMEOUT_CHECK"
  "#if defined(__cplusplus)\nextern \"C\"\n#endif\nint wc_script_timed_out(void *udata);\n#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) wc_script_timed_out((udata))")
duktape_write(${duktape_dir}/duk_config.h "${config}")

file(READ ${DUKTAPE_SOURCE_DIR}/duktape.c source)
duktape_change(source "#define DUK_HTHREAD_INTCTR_DEFAULT (256L * 1024L)"
"#define DUK_HTHREAD_INTCTR_DEFAULT ${DUK_WC_INTERRUPT_INTERVAL}L
#define DUK_WC_TIMEOUT_CHECK(thr) do { \\
		if (DUK_USE_EXEC_TIMEOUT_CHECK((thr)->heap->heap_udata)) { \\
			(thr)->interrupt_init = 0; \\
			(thr)->interrupt_counter = 0; \\
			DUK_ERROR_RANGE((thr), \"execution timeout\"); \\
		} \\
	} while (0)
#define DUK_WC_TICK(thr) do { \\
		if (--(thr)->interrupt_counter <= 0) { \\
			DUK_WC_TIMEOUT_CHECK(thr); \\
			(thr)->interrupt_init = DUK_HTHREAD_INTCTR_DEFAULT; \\
			(thr)->interrupt_counter = DUK_HTHREAD_INTCTR_DEFAULT - 1; \\
		} \\
	} while (0)")
duktape_change(source
  "DUK_LOCAL void duk__concat_and_join_helper(duk_hthread *thr, duk_idx_t count_in, duk_bool_t is_join) {\n"
  "DUK_LOCAL void duk__concat_and_join_helper(duk_hthread *thr, duk_idx_t count_in, duk_bool_t is_join) {\n\tDUK_WC_TIMEOUT_CHECK(thr);\n")
duktape_change(source
  "DUK_ASSERT(duk_get_top(thr) >= 2); /* Trusted caller. */\n"
  "DUK_ASSERT(duk_get_top(thr) >= 2); /* Trusted caller. */\n\tDUK_WC_TIMEOUT_CHECK(thr);\n")
duktape_change(source "re_ctx->steps_count++;\n"
  "re_ctx->steps_count++;\n\t\tif ((re_ctx->steps_count & 0xfffU) == 0) {\n\t\t\tDUK_WC_TIMEOUT_CHECK(re_ctx->thr);\n\t\t}\n")
duktape_change(source
  "DUK_LOCAL duk_small_int_t duk__array_sort_compare(duk_hthread *thr, duk_int_t idx1, duk_int_t idx2) {\n"
  "DUK_LOCAL duk_small_int_t duk__array_sort_compare(duk_hthread *thr, duk_int_t idx1, duk_int_t idx2) {\n\tDUK_WC_TIMEOUT_CHECK(thr);\n")
duktape_change(source "\t\t/* Automatic error throwing, retval check. */\n"
  "\t\tDUK_WC_TIMEOUT_CHECK(thr);\n\n\t\t/* Automatic error throwing, retval check. */\n")
duktape_change(source
  "DUK_INTERNAL duk_bool_t duk_hobject_getprop(duk_hthread *thr, duk_tval *tv_obj, duk_tval *tv_key) {\n"
  "DUK_INTERNAL duk_bool_t duk_hobject_getprop(duk_hthread *thr, duk_tval *tv_obj, duk_tval *tv_key) {\n\tDUK_WC_TICK(thr);\n")
duktape_change(source
  "DUK_INTERNAL duk_bool_t duk_hobject_hasprop(duk_hthread *thr, duk_tval *tv_obj, duk_tval *tv_key) {\n"
  "DUK_INTERNAL duk_bool_t duk_hobject_hasprop(duk_hthread *thr, duk_tval *tv_obj, duk_tval *tv_key) {\n\tDUK_WC_TICK(thr);\n")
duktape_write(${duktape_dir}/duktape.c "${source}")
configure_file(${DUKTAPE_SOURCE_DIR}/duktape.h ${duktape_dir}/duktape.h COPYONLY)
