#!/bin/sh
# Test stand-in for the ping program: passes loopback hosts to the real ping and answers every
# other host as unreachable, so that no test sends traffic off this machine.
for host; do :; done
case "$host" in
127.*|localhost|::1) exec ping "$@" ;;
esac
echo "PING $host: refused by the test stand-in (not a loopback host)"
exit 1
