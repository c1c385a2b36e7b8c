#!/usr/bin/env bash
# Exports every host project the plug-in tests use (tests/data/plugin/*.json and examples/host_project/*.json)
# as every template kind and every editing-API module with the stand-alone host, into one folder per project and
# kind, so that two builds' exports can be compared with diff -r.
#
#   tools/export_host_projects.sh [--build BUILD_DIR] [--plugin LIBRARY] OUT
#
# OUT/<project>/<kind>/ holds the exported files and OUT/<project>/<kind>.status the tool's exit status and its
# error lines (a kind a project does not support fails the same way in both builds). A project without an
# "active_item" is exported from a copy (beside links to its folder's files) whose active item is its first
# composition. The random "uuid" of each main document is replaced by zeros; nothing else is changed. Settings,
# cache and temporary files of every run go to a scratch folder, so the user's stored options do not reach the
# export. --plugin loads another build of the plug-in (zudezoda_host --plugin).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
plugin=""
while [ $# -gt 1 ]; do
    case "$1" in
        --build) build="$2"; shift 2 ;;
        --plugin) plugin="$2"; shift 2 ;;
        *) break ;;
    esac
done
if [ $# -ne 1 ]; then
    echo "usage: tools/export_host_projects.sh [--build BUILD_DIR] [--plugin LIBRARY] OUT" >&2
    exit 2
fi
out="$1"
tool="$build/bin/zudezoda_host"
[ -x "$tool" ] || tool="$(find "$build" -name zudezoda_host -type f -perm -u+x | head -n 1)"
if [ -z "$tool" ] || [ ! -x "$tool" ]; then
    echo "export_host_projects: no zudezoda_host in $build" >&2
    exit 1
fi
mkdir -p "$out"
out="$(cd "$out" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

kinds="normal dynamic filter sticker camera"
modules="1 2 3 4 5 6 7 8 66"

# One export: project file, kind (or "module-N"), output folder.
export_one() {
    local project="$1" kind="$2" folder="$3" home
    home="$(mktemp -d "$scratch/run.XXXXXX")"
    mkdir -p "$home/tmp" "$home/runtime" "$folder"
    chmod 700 "$home/runtime"
    local args=(--export "$kind" "$folder")
    if [ "${kind#module-}" != "$kind" ]; then
        args=(--export module "$folder" --module "${kind#module-}")
    fi
    if [ -n "$plugin" ]; then
        args=(--plugin "$plugin" "${args[@]}")
    fi
    local status=0
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" \
        TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent \
        timeout 120 "$tool" "$project" "${args[@]}" >/dev/null 2>"$folder.stderr" </dev/null || status=$?
    {
        echo "status $status"
        grep '^zudezoda_host:' "$folder.stderr" || true
    } >"$folder.status"
    rm -f "$folder.stderr"
    # The main documents' random identifier.
    local file
    for file in "$folder/jx.json" "$folder/config.json"; do
        if [ -f "$file" ]; then
            sed -i -E 's/"uuid":"[0-9a-f-]{36}"/"uuid":"00000000-0000-0000-0000-000000000000"/' "$file"
        fi
    done
    rm -rf "$home"
}
export -f export_one
export tool scratch plugin

# The project to export: the fixture itself, or a copy with its first composition active.
fixture_of() {
    local project="$1" dir copy
    dir="$scratch/fixtures/$(basename "$(dirname "$project")")"
    if [ ! -d "$dir" ]; then
        mkdir -p "$dir"
        ln -s "$(dirname "$project")"/* "$dir"/
    fi
    copy="$dir/$(basename "$project")"
    if python3 - "$project" "$copy" <<'EOF'
import json, os, sys
try:
    with open(sys.argv[1]) as f:
        project = json.load(f)
except ValueError:
    sys.exit(1)
if not isinstance(project, dict) or "active_item" in project:
    sys.exit(1)
comps = [i.get("id") for i in project.get("items", []) if isinstance(i, dict) and i.get("type") == "comp"]
if not comps:
    sys.exit(1)
project["active_item"] = comps[0]
os.remove(sys.argv[2])
with open(sys.argv[2], "w") as f:
    json.dump(project, f, indent=1)
EOF
    then
        echo "$copy"
    else
        echo "$project"
    fi
}

jobs=()
for original in "$root"/tests/data/plugin/*.json "$root"/examples/host_project/*.json; do
    project="$(fixture_of "$original")"
    name="$(basename "$(dirname "$original")")_$(basename "$original" .json)"
    for kind in $kinds; do
        jobs+=("$project" "$kind" "$out/$name/$kind")
    done
    for module in $modules; do
        jobs+=("$project" "module-$module" "$out/$name/module-$module")
    done
done
printf '%s\0' "${jobs[@]}" | xargs -0 -n 3 -P "${JOBS:-4}" bash -c 'export_one "$0" "$1" "$2"'
echo "exported $(( ${#jobs[@]} / 3 )) project and kind pairs into $out"
