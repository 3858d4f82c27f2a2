#!/bin/sh
# Installs the build into a fresh staging folder with "cmake --install" and
# checks the installed tree as a player's system would hold it: every file in
# its place, the programs answering from there, the desktop files valid.
#
#   check-installed-tree.sh CMAKE BUILD_DIR STAGE PREFIX BINDIR DATADIR MANDIR APP_ID VERSION HELP_VIEWER \
#                           PLUGINDIR SOUND_PLUGIN SOUND_PROBE
#
# BINDIR, DATADIR, MANDIR and PLUGINDIR are relative to PREFIX, as
# GNUInstallDirs gives them. HELP_VIEWER is ON when the build has the help
# viewer and its help file. SOUND_PLUGIN is the sound plugin's file name and
# SOUND_PROBE a program that loads it as the game does, both "none" in a
# build without sound. A validator that is not installed is left out, and
# says so.
set -u

cmake=$1 build=$2 stage=$3 prefix=$4 bindir=$5 datadir=$6 mandir=$7 app_id=$8 version=$9 help_viewer=${10}
plugindir=${11} sound_plugin=${12} sound_probe=${13}

programs="porukano porukano-check"
windowed="porukano"
entries="$app_id.desktop"
if [ "$help_viewer" = ON ]; then
    programs="$programs porukano-help"
    windowed="$windowed porukano-help"
    entries="$entries $app_id.help.desktop"
fi

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

rm -rf "$stage"
if ! DESTDIR="$stage" "$cmake" --install "$build" >"$stage.log" 2>&1; then
    cat "$stage.log"
    echo "FAIL: cmake --install did not succeed"
    exit 1
fi

root=$stage$prefix
bin=$root/$bindir
data=$root/$datadir

for program in $programs; do
    [ -x "$bin/$program" ] || fail "$bindir/$program is not an installed program"
    [ -f "$root/$mandir/man6/$program.6" ] || fail "no manual page $mandir/man6/$program.6"
    [ -f "$root/$mandir/ja/man6/$program.6" ] || fail "no Japanese manual page $mandir/ja/man6/$program.6"
done
for file in \
    porukano/sample.DAT \
    porukano/starter-1-school.DAT \
    porukano/starter-5-family.DAT \
    porukano/README.TXT \
    metainfo/$app_id.metainfo.xml \
    icons/hicolor/scalable/apps/porukano.svg \
    bash-completion/completions/porukano \
    bash-completion/completions/porukano-check; do
    [ -f "$data/$file" ] || fail "$datadir/$file is not installed"
done
# The About box sends the player to README.TXT: it is the players' own, in
# Japanese.
grep -q 'ポルカノとは' "$data/porukano/README.TXT" || fail "README.TXT is not the players' Japanese README"
for entry in $entries; do
    [ -f "$data/applications/$entry" ] || fail "$datadir/applications/$entry is not installed"
done
for size in 16 24 32 48 64 128 256; do
    [ -f "$data/icons/hicolor/${size}x$size/apps/porukano.png" ] || fail "no ${size}x$size icon"
done

# The programs find their help file and viewer from the games or bin folder
# through the data folder that lies beside it: no absolute path is needed.
if [ "$help_viewer" = ON ]; then
    rel=$(realpath -m --relative-to="$bin" "$data/porukano")
    [ -f "$bin/$rel/Game.HLP" ] || fail "Game.HLP is not found at $rel from the programs' folder"
fi

# The sound plugin lies in the private library folder, where the game looks
# for it from its own folder: a copy of the loader beside the installed game
# must find it there, and no other.
if [ "$sound_plugin" != none ]; then
    plugin=$root/$plugindir/$sound_plugin
    if [ ! -f "$plugin" ]; then
        fail "the sound plugin is not installed as $plugindir/$sound_plugin"
    else
        cp "$sound_probe" "$bin/porukano-sound-probe"
        out=$("$bin/porukano-sound-probe" 2>&1)
        status=$?
        rm -f "$bin/porukano-sound-probe"
        [ "$status" -eq 0 ] || fail "the installed game would not load its sound plugin: $out"
        [ "$out" = "$(realpath "$plugin")" ] ||
            fail "the installed game would load its sound plugin from $out, not from $plugindir/$sound_plugin"
    fi
fi

# No run-time search path: the programs use the system's Qt. The game links
# nothing of Qt Multimedia: the audio libraries come with the sound plugin,
# at the first sound.
if command -v readelf >/dev/null 2>&1; then
    for program in $programs; do
        if readelf -d "$bin/$program" | grep -Eq 'RPATH|RUNPATH'; then
            fail "$program carries a run-time search path"
        fi
    done
    if readelf -d "$bin/porukano" | grep NEEDED | grep -q Multimedia; then
        fail "porukano links Qt Multimedia itself"
    fi
    if [ "$sound_plugin" != none ] && [ -f "$plugin" ]; then
        readelf -d "$plugin" | grep -Eq 'RPATH|RUNPATH' && fail "the sound plugin carries a run-time search path"
        readelf -d "$plugin" | grep NEEDED | grep -q Multimedia || fail "the sound plugin does not link Qt Multimedia"
    fi
fi

# The options need no display: a platform that does not exist would stop any
# program that made a window system connection.
for program in $windowed; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=no-such-platform "$bin/$program" --version 2>&1)
    status=$?
    [ "$status" -eq 0 ] || fail "$program --version exited with $status: $out"
    [ "$out" = "$program $version" ] || fail "$program --version printed \"$out\", not \"$program $version\""
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=no-such-platform "$bin/$program" --help >/dev/null 2>&1 ||
        fail "$program --help did not succeed without a display"
done
# The game starts from the installed tree with the installed sample, on the
# offscreen platform with folders of its own, takes its lock and stays until
# it is asked to close.
home=$stage.home
rm -rf "$home"
mkdir -p "$home/config" "$home/cache" "$home/runtime"
chmod 700 "$home/runtime"
env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=offscreen "$bin/porukano" "$data/porukano/sample.DAT" >"$home/game.log" 2>&1 &
game=$!
tries=0
while [ ! -s "$home/runtime/porukano.lock" ] && kill -0 "$game" 2>/dev/null && [ "$tries" -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
sleep 0.5
if kill -0 "$game" 2>/dev/null; then
    [ -s "$home/runtime/porukano.lock" ] || fail "the installed game took no lock within 10 s"
    kill -TERM "$game"
    wait "$game"
    status=$?
    [ "$status" -eq 0 ] || fail "the installed game exited with $status when asked to close: $(cat "$home/game.log")"
else
    wait "$game"
    fail "the installed game ended by itself with $?: $(cat "$home/game.log")"
fi
rm -rf "$home"

out=$("$bin/porukano-check" --version 2>&1)
[ "$out" = "porukano-check $version" ] || fail "porukano-check --version printed \"$out\""

out=$("$bin/porukano-check" "$data/porukano/sample.DAT" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "porukano-check on the installed sample exited with $status: $out"

if command -v desktop-file-validate >/dev/null 2>&1; then
    for entry in $entries; do
        # It exits 0 on hints too; any output is a finding.
        out=$(desktop-file-validate "$data/applications/$entry" 2>&1)
        if [ $? -ne 0 ] || [ -n "$out" ]; then
            fail "desktop-file-validate $entry: $out"
        fi
    done
else
    echo "desktop-file-validate is not installed: the desktop entries are not validated"
fi
if command -v appstreamcli >/dev/null 2>&1; then
    # No network: the screenshot and home page addresses are not fetched.
    out=$(appstreamcli validate --pedantic --no-net "$data/metainfo/$app_id.metainfo.xml" 2>&1)
    if [ $? -ne 0 ] || printf '%s\n' "$out" | grep -Eq '^[EWIP]:'; then
        fail "appstreamcli validate: $out"
    fi
else
    echo "appstreamcli is not installed: the metainfo is not validated"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) in the installed tree under $stage"
    exit 1
fi
rm -rf "$stage" "$stage.log"
echo "installed tree complete"
