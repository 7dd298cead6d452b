#!/bin/bash
# A headless Wayland desktop for end-to-end tests: sway without devices or GPU, PipeWire,
# and the desktop portal (started by the session bus on first use). Run it inside
# dbus-run-session, as an ordinary user (wlroots refuses root).
#
#   wayland_session.sh FOLDER SWAY_CONFIG
#
# FOLDER holds the session's runtime folder and home. When everything is up, the session's
# variables are written to FOLDER/session.env (NAME=VALUE lines); the script then stays
# until it is terminated, and takes the desktop down with it.
set -u
folder=$1
config=$2

export XDG_RUNTIME_DIR=$folder/runtime HOME=$folder/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
export WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK

children=()
trap 'kill "${children[@]}" 2>/dev/null; wait; exit 0' TERM INT EXIT

sway -c "$config" >"$folder/sway.log" 2>&1 &
children+=($!)

# Waits up to ten seconds for a file matching the pattern; prints its path.
wait_for() {
    for _ in $(seq 100); do
        for found in $1; do
            if [ -e "$found" ]; then
                echo "$found"
                return 0
            fi
        done
        sleep 0.1
    done
    echo "gave up waiting for $1" >&2
    return 1
}

socket=$(wait_for "$XDG_RUNTIME_DIR/wayland-[0-9]") || exit 1
export WAYLAND_DISPLAY=${socket##*/}
SWAYSOCK=$(wait_for "$XDG_RUNTIME_DIR/sway-ipc.*.sock") || exit 1
export SWAYSOCK
until swaymsg -t get_outputs >/dev/null 2>&1; do sleep 0.1; done

pipewire >"$folder/pipewire.log" 2>&1 &
children+=($!)
wait_for "$XDG_RUNTIME_DIR/pipewire-0" >/dev/null || exit 1

# Services the bus starts later (the portal and its back ends) find the compositor.
dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
    XDG_RUNTIME_DIR SWAYSOCK

# The portal's first start sometimes stalls in a back end (it never answers a property
# request); the session is ready once the portal answers, restarted if need be.
portal_answers() {
    timeout 10 dbus-send --session --print-reply --reply-timeout=8000 \
        --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
        org.freedesktop.DBus.Properties.Get \
        string:org.freedesktop.portal.Screenshot string:version >/dev/null 2>&1
}
group=$(ps -o pgid= $$ | tr -d ' ')
for attempt in 1 2 3; do
    portal_answers && break
    echo "the portal did not answer (attempt $attempt); starting it again" >&2
    pkill --pgroup "$group" -f /usr/libexec/xdg-desktop-portal
    sleep 0.5
done

for name in WAYLAND_DISPLAY SWAYSOCK DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR \
    XDG_CURRENT_DESKTOP XDG_SESSION_TYPE; do
    echo "$name=${!name}"
done >"$folder/session.env.part"
mv "$folder/session.env.part" "$folder/session.env"

wait "${children[0]}"
