# shellcheck shell=bash
# Sourced by the scripts that build a library for Windows from Debian's own source (build-qt-windows.sh,
# build-hunspell-windows.sh): makes sure apt has a deb-src entry for Debian's main archive, so that `apt-get
# source` works. As root it writes one and updates the package lists; otherwise it prints the entry and fails.
#   need_debian_source PROGRAM-NAME
need_debian_source() {
    if grep -Eqs '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*; then
        return 0
    fi
    local codename entry
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    entry="Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    if [ "$(id -u)" -ne 0 ]; then
        echo "$1: no deb-src entry; as root, write this to /etc/apt/sources.list.d/debian-src.sources" >&2
        echo "and run apt-get update:" >&2
        echo "$entry" >&2
        return 1
    fi
    echo "$1: adding a deb-src entry for $codename main and updating the package lists" >&2
    echo "$entry" >/etc/apt/sources.list.d/debian-src.sources
    apt-get -o DPkg::Lock::Timeout=900 update >&2
}
