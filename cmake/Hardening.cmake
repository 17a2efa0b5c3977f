# The hardening Debian builds its packages with (dpkg-buildflags): stack protector, checked
# format strings, fortified libc calls in optimised builds, and a read-only relocation table bound
# at start-up. Left out under the sanitizers and the fuzzer, which bring their own checks, and in
# the web build, where none of it applies.
if(NOT EMSCRIPTEN AND NOT VELMORA_SANITIZE AND NOT VELMORA_FUZZ)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
