# The settings and the script of the save fault tests, sourced by faults.e2e
# and full_disk.e2e.

# The icons of the save tests, in the plugin's own format, so that a save that
# goes through is told apart by the changed caption alone.
saved_icons() {
  cat <<'RC'
quillet.dblclick: true
quillet.snapicons: false
quillet.snapicons.distance: 8
quillet.icon1.cmd: pictures\sun.ico
quillet.icon1.ico: pictures\sun.ico
quillet.icon1.size: 36
quillet.icon1.caption: Old
quillet.icon1.x: 100
quillet.icon1.y: 100
RC
}

# save_script: a change, "RC Write", and the save when the plugin ends.
save_script() {
  cat <<'SCRIPT'
broadcast @Quillet Cap 0 Changed
broadcast @Quillet RC Write
list
quit
SCRIPT
}

# The files of a folder the plugin saved into, but the filler.
files_in() { (cd "$1" && ls -A | grep -vx filler | sort | tr '\n' ' '); }
