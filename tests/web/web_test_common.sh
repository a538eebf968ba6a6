# Shared by the web host's test scripts (sourced, not run).

# Exits 77 (skipped) when node or FILE, the output of scripts/build-web.sh, is missing.
require_web_build() {
  if ! command -v node >/dev/null 2>&1; then
    echo "skipped: no node"
    exit 77
  fi
  if [ ! -f "$1" ]; then
    echo "skipped: no $1 (run scripts/build-web.sh)"
    exit 77
  fi
}
