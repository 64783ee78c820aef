# Project-wide warning and sanitizer flags, applied through an interface target
# so that every target of ours (library, tests, tools) builds the same way.
add_library(nepdi_flags INTERFACE)
target_compile_options(nepdi_flags INTERFACE -Wall -Wextra
  $<$<BOOL:${NEPDI_WERROR}>:-Werror>)
if(NEPDI_SANITIZE)
  target_compile_options(nepdi_flags INTERFACE -fsanitize=${NEPDI_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(nepdi_flags INTERFACE -fsanitize=${NEPDI_SANITIZE})
endif()
