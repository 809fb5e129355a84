# Sourced by the scripts that build (build.sh, run.sh), not run by itself.
# A compiler cache goes where the user keeps one; one who keeps none gets it in
# the build, so that building leaves the home as it found it.
#   keep_compiler_cache_out_of_home BUILD_FOLDER
keep_compiler_cache_out_of_home() {
  local cache_home="${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/ccache"
  local config_home="${XDG_CONFIG_HOME:-${HOME:-/nonexistent}/.config}/ccache"
  if [ -z "${CCACHE_DIR:-}" ] && [ ! -e "$cache_home" ] && [ ! -e "${HOME:-/nonexistent}/.ccache" ] &&
     [ ! -e "$config_home/ccache.conf" ] && [ -z "${CCACHE_CONFIGPATH:-}" ]; then
    export CCACHE_DIR="$1/ccache"
  fi
}
