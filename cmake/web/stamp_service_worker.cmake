# Writes DIR/sw.js from TEMPLATE with the build's version: a hash of every file the service
# worker caches, so any change to the game, its content or the page names a new cache.
set(_hashes "")
foreach(_file clawward.js clawward.wasm clawward.data index.html manifest.webmanifest icon.svg)
  file(SHA256 "${DIR}/${_file}" _hash)
  string(APPEND _hashes "${_hash}")
endforeach()
string(SHA256 _version "${_hashes}")
string(SUBSTRING "${_version}" 0 16 CLAWWARD_BUILD_VERSION)
configure_file("${TEMPLATE}" "${DIR}/sw.js" @ONLY)
