#!/bin/sh
# Runs a test program inside a new, private network namespace, so multicast traffic cannot leave it.
#
# Inside: loopback up, and where the kernel offers veth, a pair mcast0/mcast1 that carries the multicast
# route (mcast1 joins nothing, so only the sending socket's own loopback copy reaches local receivers).
# Without veth the route goes over lo. Exits 77 (the skip code) when no namespace can be made here.
set -eu

if [ "$#" -lt 1 ]; then
	echo "usage: $0 <program> [arguments...]" >&2
	exit 2
fi

setup='
ip link set lo up
if ip link add mcast0 type veth peer name mcast1 2>/dev/null; then
	ip link set mcast0 up
	ip link set mcast1 up
	ip addr add 10.254.0.1/24 dev mcast0
	ip route add 224.0.0.0/4 dev mcast0
else
	ip link set lo multicast on
	ip route add 224.0.0.0/4 dev lo
fi
exec "$@"'

# As root a plain namespace will do; otherwise a user namespace maps us to root inside it.
for flags in -n -rn; do
	if unshare "$flags" true 2>/dev/null; then
		exec unshare "$flags" sh -ec "$setup" sh "$@"
	fi
done

echo "skipped: network namespaces are not available here" >&2
exit 77
