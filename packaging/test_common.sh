# Shared by the packaging tests: a temporary folder removed at the end, and failures counted.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# The emulator a cross build's programs run under (empty natively), left unquoted before each
# program started: its words are the command and its options.
emulator=${VESTREL_EMULATOR:-}
