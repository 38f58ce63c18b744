<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AccountWindow</name>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Login VPN:</source>
        <translation>VPN-Login:</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>VPN-Abonnement läuft ab: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Auf der Website verlängern</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>VPN-Abo auf der Website kaufen</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Auf der Website akzeptieren wir Zahlungen über verschiedene Zahlungssysteme, darunter Bitcoin, PayPal, Yandex Money und andere.</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>Error of loading of the config.</source>
        <translation>Fehler beim Laden der Konfiguration.</translation>
    </message>
    <message>
        <source>Error of loading of the certificate.</source>
        <translation>Fehler beim Laden des Zertifikats.</translation>
    </message>
    <message>
        <source>Error of loading of the key.</source>
        <translation>Fehler beim Laden des Schlüssels.</translation>
    </message>
    <message>
        <source>Show connection</source>
        <translation>Verbindung anzeigen</translation>
    </message>
    <message>
        <source>Select VPN Location</source>
        <translation>VPN-Standort wählen</translation>
    </message>
    <message>
        <source>Firewall does not support on your system.</source>
        <translation>Die Firewall wird auf Ihrem System nicht unterstützt.</translation>
    </message>
    <message>
        <source>Timezone changes does not support on your system.</source>
        <translation>Der Wechsel der Zeitzone wird auf Ihrem System nicht unterstützt.</translation>
    </message>
    <message>
        <source>Timezone is not changed because of no data.</source>
        <translation>Die Zeitzone wurde nicht geändert: keine Daten.</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>VPN-Abonnement läuft ab: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Auf der Website verlängern</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Auf der Website akzeptieren wir Zahlungen über verschiedene Zahlungssysteme, darunter Bitcoin, PayPal, Yandex Money und andere.</translation>
    </message>
    <message>
        <source>Name of update file is empty.</source>
        <translation>Der Name der Update-Datei ist leer.</translation>
    </message>
</context>
<context>
    <name>FavoriteServerItemDelegate</name>
    <message>
        <source>Favorite</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Empfohlen</translation>
    </message>
</context>
<context>
    <name>LoginWindow</name>
    <message>
        <source>Username </source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>You must enter username and password to sign in.</source>
        <translation>Geben Sie Benutzername und Passwort ein, um sich anzumelden.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Wrong Login/Password.</source>
        <translation>Falscher Benutzername oder falsches Passwort</translation>
    </message>
    <message>
        <source>Application has no access to Lumorra</source>
        <translation>Kein Zugriff auf Lumorra für den Datenaustausch</translation>
    </message>
    <message>
        <source>Application has no access to network.</source>
        <translation>Kein Zugang zum Internet. Prüfen Sie Ihre Verbindung</translation>
    </message>
    <message>
        <source>Your version is outdated. Please, download new Vantrel app on www.vantrel.net</source>
        <translation>Ihre Version ist veraltet. Laden Sie die neue Vantrel-App auf www.vantrel.net herunter</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>VPN connection is active. 
Disconnect and logout?</source>
        <translation>Die VPN-Verbindung ist aktiv.
Trennen und abmelden?</translation>
    </message>
    <message>
        <source>Do you want to logout?</source>
        <translation>Möchten Sie sich abmelden?</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>VPN connection is active. Disconnect and exit?</source>
        <translation>Die VPN-Verbindung ist aktiv.
Trennen und beenden?</translation>
    </message>
    <message>
        <source>Vantrel Update</source>
        <translation>Vantrel-Update</translation>
    </message>
    <message>
        <source>Available new update. Download it?</source>
        <translation>Ein neues Update ist verfügbar. Herunterladen?</translation>
    </message>
    <message>
        <source>Error during downloading update.</source>
        <translation>Fehler beim Herunterladen des Updates.</translation>
    </message>
    <message>
        <source>Error during installing update.</source>
        <translation>Fehler beim Installieren des Updates.</translation>
    </message>
</context>
<context>
    <name>ProgressDlg</name>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Downloading update. Please wait...</source>
        <translation>Update wird heruntergeladen. Bitte warten...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
</context>
<context>
    <name>SearchEdit</name>
    <message>
        <source>Location</source>
        <translation>Standort</translation>
    </message>
</context>
<context>
    <name>SelectionAccountWindow</name>
    <message>
        <source>Select VPN login to connect</source>
        <translation>VPN-Login für die Verbindung wählen</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>ServerListWindow</name>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Standard VPN</source>
        <translation>Standard-VPN</translation>
    </message>
    <message>
        <source>Double VPN</source>
        <translation>Doppel-VPN</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>Choose VPN protocol:</source>
        <translation>VPN-Protokoll wählen:</translation>
    </message>
    <message>
        <source>Launch on startup</source>
        <translation>Beim Systemstart starten</translation>
    </message>
    <message>
        <source>Connect to VPN when app is started</source>
        <translation>Beim Start der App mit VPN verbinden</translation>
    </message>
    <message>
        <source>Change timezone using IP address</source>
        <translation>Zeitzone nach IP-Adresse ändern</translation>
    </message>
    <message>
        <source>After connection to VPN server</source>
        <translation>Nach der Verbindung mit dem VPN-Server</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>Kill Switch</translation>
    </message>
    <message>
        <source>IPv4, IPv6, DNS4, DNS6 leaks protection</source>
        <translation>Leckschutz für IPv4, IPv6, DNS4, DNS6</translation>
    </message>
    <message>
        <source>Allow access to local devices</source>
        <translation>Zugriff auf lokale Geräte erlauben</translation>
    </message>
    <message>
        <source>Printers, routers, etc</source>
        <translation>Drucker, Router usw.</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
</context>
<context>
    <name>ShowLog</name>
    <message>
        <source>Connection Details</source>
        <translation>Verbindungsdetails</translation>
    </message>
</context>
<context>
    <name>SubscriptionPurchaseWindow</name>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>VPN-Abo auf der Website kaufen</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Auf der Website akzeptieren wir Zahlungen über verschiedene Zahlungssysteme, darunter Bitcoin, PayPal, Yandex Money und andere.</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Connect %1</source>
        <translation>Verbinden mit %1</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Verbinde mit %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Verbunden mit %1</translation>
    </message>
    <message>
        <source>Your connection is not secured now!</source>
        <translation>Ihre Verbindung ist nicht geschützt!</translation>
    </message>
    <message>
        <source>Your connection is encrypted and secured now!</source>
        <translation>Ihre Verbindung ist verschlüsselt und geschützt!</translation>
    </message>
</context>
<context>
    <name>VpnProtocol</name>
    <message>
        <source>OpenVPN TCP (safer)</source>
        <translation>OpenVPN TCP (sicherer)</translation>
    </message>
    <message>
        <source>OpenVPN UDP (faster)</source>
        <translation>OpenVPN UDP (schneller)</translation>
    </message>
    <message>
        <source>Imitation HTTPS</source>
        <translation>HTTPS-Imitation</translation>
    </message>
</context>
</TS>
