#!/usr/bin/env python3
"""Writes the service reply fixtures of the API client tests into this folder.

The service sends its values in Base64; this script keeps the plain values readable. Run it from
anywhere: python3 make_fixtures.py
"""
import base64
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def b64(text, wrap=False):
    data = text.encode("utf-8") if isinstance(text, str) else text
    encoded = base64.b64encode(data).decode("ascii")
    if wrap:  # line breaks inside a value, as some encoders write them
        encoded = "\n".join(encoded[i:i + 64] for i in range(0, len(encoded), 64))
    return encoded


def attrs(**values):
    return " ".join('%s="%s"' % (k, b64(v)) for k, v in values.items())


def vpn(**values):
    return "  <vpn %s/>" % attrs(**values)


def write(name, lines):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


EXP_1 = "1798761600"  # 2027-01-01T00:00:00Z
EXP_2 = "1830297600"  # 2028-01-01T00:00:00Z
EXP_3 = "1861920000"  # 2029-01-01T00:00:00Z
CONFIG = "client\ndev tun\n# proto udp\n# proto tcp\nremote-cert-tls server\n" * 4

write("signin-lite.xml", [
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<reply>",
    '  <ver type="lite">%s</ver>' % b64("true"),
    "  <auth>%s</auth>" % b64("true"),
    "  <file %s/>" % attrs(user="vpn1", pass_="vp+ss 1", exp=EXP_1).replace("pass_=", "pass="),
    vpn(name="DE-1", ip="127.0.0.1", tcp="443,1194", udp="1194", ssl="8443", flag="de", user="vpn1",
        dns="10.8.0.1", group="1", sni="cdn.example.net"),
    vpn(name="NL-1", ip="127.0.0.1", tcp="443", udp="1194", ssl="8443", flag="nl", user="vpn1", group="1",
        sni=""),
    "  <cert %s>%s</cert>" % (attrs(user="vpn1"), b64("CERT vpn1")),
    "  <key %s>%s</key>" % (attrs(user="vpn1"), b64("KEY vpn1")),
    "  <config>%s</config>" % b64(CONFIG, wrap=True),
    "</reply>",
])


def full_signin():
    return [
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<reply>",
        "  <!-- a comment and unknown elements are passed over -->",
        "  <motd>%s</motd>" % b64("hello"),
        '  <ver type="full">%s</ver>' % b64("true"),
        "  <auth>%s</auth>" % b64("true"),
        "  <file %s/>" % attrs(user="vpn1", pass_="vp+ss 1", exp=EXP_1).replace("pass_=", "pass="),
        "  <file %s/>" % attrs(user="vpn2", pass_="p%2&;|:2", exp=EXP_2).replace("pass_=", "pass="),
        "  <file %s/>" % attrs(user="vpn3", pass_="pass3", exp="soon").replace("pass_=", "pass="),
        vpn(name="DE-1", ip="127.0.0.1", tcp="0", udp="1194,1195", ssl="8443", flag="de", user="vpn1",
            group="1", sni="cdn.example.net"),
        vpn(name="NL-1", ip="127.0.0.1", udp="443,,80", ssl="x", flag="nl", user="vpn2", group="7"),
        vpn(name="DE-NL", ip="127.0.0.1", tcp="", udp="1194", flag="de", user="vpn3", group="2"),
        vpn(name="US-CA\0junk", ip="127.0.0.1", tcp="443", udp="1194", flag="us", user="vpn3", group="two"),
        "  <cert %s>%s</cert>" % (attrs(user="vpn1"), b64("CERT vpn1")),
        "  <cert %s>%s</cert>" % (attrs(user="vpn2"), b64("CERT vpn2")),
        "  <key %s>%s</key>" % (attrs(user="vpn1"), b64("KEY vpn1")),
        "  <key %s>%s</key>" % (attrs(user="vpn2"), b64("KEY vpn2")),
        "  <config>%s</config>" % b64(CONFIG, wrap=True),
        "  <upgrade><ver>%s</ver><link>%s</link></upgrade>" % (b64("9.9.9"), b64("https://dl.example/v.exe")),
        "</reply>",
    ]


write("signin-full.xml", full_signin())

write("signin-outdated.xml", [
    "<reply>",
    vpn(name="XX-1", ip="127.0.0.1", tcp="443", udp="1194", flag="xx", user="vpn1", group="1"),
    '  <ver type="full">%s</ver>' % b64("false"),
    "  <auth>%s</auth>" % b64("true"),
    "</reply>",
])

write("signin-authfailed.xml", [
    "<reply>",
    '  <ver type="full">%s</ver>' % b64("true"),
    "  <auth>%s</auth>" % b64("false"),
    "</reply>",
])

write("signin-nosub.xml", [
    "<reply>",
    '  <ver type="full">%s</ver>' % b64("true"),
    "  <auth>%s</auth>" % b64("true"),
    "  <error>%s</error>" % b64("nosub"),
    "</reply>",
])

write("signin-error.xml", [
    "<reply>",
    '  <ver type="full">%s</ver>' % b64("true"),
    "  <auth>%s</auth>" % b64("true"),
    "  <error>%s</error>" % b64("Account blocked"),
    "</reply>",
])

write("captive-portal.html", [
    "<!DOCTYPE html>",
    "<html><head><meta charset=utf-8><title>Hotel Wi-Fi</title></head>",
    "<body><p>Please accept the terms<br><a href=/accept>Accept</a></body></html>",
])

# A server-list reply: one server of a login the reply does not describe, and the sign-in
# elements, which the server-list reader passes over.
write("serverlist-unknown-login.xml", [
    "<reply>",
    '  <ver type="full">%s</ver>' % b64("false"),
    "  <auth>%s</auth>" % b64("false"),
    "  <error>%s</error>" % b64("nosub"),
    vpn(name="FR-1", ip="127.0.0.1", tcp="443", udp="1194", flag="fr", user="vpn9", group="1"),
    vpn(name="DE-1", ip="127.0.0.1", tcp="443", udp="1194", flag="de", user="vpn1", group="1"),
    "</reply>",
])

write("serverlist-without-servers.xml", [
    "<reply>",
    '  <ver type="full">%s</ver>' % b64("true"),
    "  <auth>%s</auth>" % b64("true"),
    "</reply>",
])

write("update.xml", [
    "<reply>",
    "  <upgrade><ver>%s</ver></upgrade>" % b64("4.0.0"),
    "  <upgrade><ver>%s</ver><link>%s</link><ver>%s</ver></upgrade>"
    % (b64("4.0.1"), b64("https://dl.example/vantrel-4.exe"), b64("4.0.2")),
    "</reply>",
])

write("update-without-link.xml", [
    "<reply>",
    "  <upgrade><ver>%s</ver></upgrade>" % b64("4.0.0"),
    "</reply>",
])

write("timezone.xml", ["<reply><timezone>%s</timezone></reply>" % b64("Europe/Berlin")])
write("timezone-na.xml", ["<reply><timezone>%s</timezone></reply>" % b64("N/A")])
write("timezone-empty.xml", ["<reply><timezone></timezone></reply>"])

write("double.xml", ['<double><p p="35">DE-NL</p><p p="x">US-CA</p><q p="9">DE-1</q></double>'])
write("double-other.xml", ['<double><p p="12">FR-DE</p></double>'])

write("buylink.xml", ["<reply><link>%s</link></reply>" % b64("https://www.vantrel.net/buy?u=vpn1")])
write("buylink-without-link.xml", ["<reply><other>%s</other></reply>" % b64("x")])
