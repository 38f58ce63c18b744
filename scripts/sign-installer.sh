#!/bin/sh
# Signs an installer for the client's updater with the openssl command line. The signed file holds
# the installer's bytes, then a detached CMS SignedData over exactly those bytes in DER, then a
# 38-byte trailer: the format byte 1, three zero bytes, the signature's length as a 32-bit
# big-endian number, and the text "~Vantrel installer signature~" with a newline.
#
#   scripts/sign-installer.sh [-c CHAIN.pem] INSTALLER SIGNER.crt SIGNER.key OUTPUT
#
# SIGNER.crt is the publisher's code-signing certificate, SIGNER.key its private key, CHAIN.pem the
# intermediate CA certificates between it and the root the client trusts (not the root itself).
set -eu

usage() {
    echo "usage: $0 [-c CHAIN.pem] INSTALLER SIGNER.crt SIGNER.key OUTPUT" >&2
    exit 2
}

chain=
while getopts c: option; do
    case $option in
    c) chain=$OPTARG ;;
    *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 4 ] || usage
installer=$1 cert=$2 key=$3 output=$4

signature=$(mktemp)
trap 'rm -f "$signature"' EXIT
if [ -n "$chain" ]; then
    set -- -certfile "$chain"
else
    set --
fi
openssl cms -sign -binary -md sha256 -nosmimecap -outform DER \
    -in "$installer" -signer "$cert" -inkey "$key" "$@" -out "$signature"

length=$(wc -c <"$signature")
{
    cat "$installer" "$signature"
    printf '\001\000\000\000'
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((length >> 24 & 255)) $((length >> 16 & 255)) \
        $((length >> 8 & 255)) $((length & 255)))"
    printf '~Vantrel installer signature~\n'
} >"$output"
