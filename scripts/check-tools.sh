#!/usr/bin/env bash
# Checks the fresh-machine contract without a fresh machine: every program
# that the scripts, the tests and the README's commands run is named in the
# tool table of scripts/install-deps.sh, and the package that table gives
# for it is the one that owns the program here and is installed by the
# scripts: in their package lists or in what those lists depend on (they
# install without recommendations), or on every Debian system (essential or
# priority required). Run after install-deps.sh; prints each fault and fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# The lists and the tool table, read from the script itself.
eval "$(sed -n '/^NATIVE_PKGS=(/,/^)/p; /^I386_PKGS=(/,/^)/p; /^TOOLS=(/,/^)/p' scripts/install-deps.sh)"

declare -A tool_pkg=()
for entry in "${TOOLS[@]}"; do tool_pkg[${entry%%:*}]=${entry#*:}; done

faults=0
fault() { echo "check-tools: $*" >&2; faults=$((faults + 1)); }

# What the scripts install: the lists and their dependencies, recursively.
mapfile -t installed < <(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
  --no-breaks --no-replaces --no-enhances "${NATIVE_PKGS[@]}" "${I386_PKGS[@]}" 2>/dev/null |
  sed -n 's/^\([^ <][^ ]*\)$/\1/p; s/^ *\(Pre\)\{0,1\}Depends: \([^ <][^ ]*\)$/\2/p' | sed 's/:any$//' | sort -u)
declare -A brought=()
for p in "${installed[@]}"; do brought[$p]=1; done

# The programs run directly: names given to QProcess and findExecutable in
# the tests and the benchmark, and the commands of the scripts.
called=()
while IFS= read -r name; do called+=("$name"); done < <(
  grep -rhoE '(\.start|execute|findExecutable)\(QStringLiteral\("[0-9]*[A-Za-z][A-Za-z0-9_.+-]*"\)|^const QString k[A-Za-z]+ = QStringLiteral\("[a-z][a-z0-9-]*"\);' \
    tests bench | sed -E 's/.*QStringLiteral\("([^"]+)"\).*/\1/' | sort -u)
# A word of a script that is a program on this machine (not a shell
# builtin or keyword, not in a comment) is taken as a command of it.
while IFS= read -r word; do
  case "$(type -t "$word" 2>/dev/null || true)" in
    file) called+=("$word") ;;
  esac
done < <(sed -E -e '/^[A-Z0-9_]+=\(/,/^\)/d' -e 's/#.*$//' -e 's/"[^"]*"//g' scripts/*.sh .ci/run | grep -oE '(^|[^A-Za-z0-9_./$-])[A-Za-z][A-Za-z0-9_+-]*' |
  sed -E 's/^[^A-Za-z]//' | sort -u)

# Every Debian system has these, and the scripts need nothing from them.
base_ok() {
  [ "$(dpkg-query -W -f='${Essential}' "$1" 2>/dev/null)" = yes ] ||
    [ "$(dpkg-query -W -f='${Priority}' "$1" 2>/dev/null)" = required ]
}

declare -A seen=()
for tool in "${called[@]}" "${!tool_pkg[@]}"; do
  [ -n "${seen[$tool]:-}" ] && continue
  seen[$tool]=1
  path=$(type -P "$tool" 2>/dev/null || true)
  owner=""
  if [ -n "$path" ]; then
    owner=$(dpkg -S "$path" 2>/dev/null | head -n 1 | cut -d: -f1 || true)
    # Merged /usr: dpkg may know the program under /bin or /sbin.
    for alt in "$(readlink -f "$path")" "/bin/$tool" "/sbin/$tool"; do
      [ -n "$owner" ] && break
      owner=$(dpkg -S "$alt" 2>/dev/null | head -n 1 | cut -d: -f1 || true)
    done
  fi
  listed=${tool_pkg[$tool]:-}
  if [ -z "$listed" ]; then
    if [ -n "$owner" ] && base_ok "$owner"; then continue; fi
    fault "$tool (package ${owner:-unknown}) is run but not in the tool table of scripts/install-deps.sh"
    continue
  fi
  if [ -z "$path" ]; then
    fault "$tool is not installed (the table says package $listed)"
    continue
  fi
  if [ -n "$owner" ] && [ "$owner" != "$listed" ]; then
    fault "$tool belongs to package $owner, the table says $listed"
  fi
  if [ -z "${brought[$listed]:-}" ] && ! base_ok "$listed"; then
    fault "$tool: package $listed is not installed by scripts/install-deps.sh"
  fi
done

if [ "$faults" -gt 0 ]; then
  echo "check-tools: $faults fault(s)" >&2
  exit 1
fi
echo "check-tools: ${#seen[@]} programs, each installed by the scripts"
