<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>AccountWindow</name>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Esci dall&apos;account</translation>
    </message>
    <message>
        <source>Login VPN:</source>
        <translation>Login VPN:</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Cambia</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>L&apos;abbonamento VPN scade il %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Rinnova sul sito</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Acquista un abbonamento VPN sul sito</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Sul sito accettiamo pagamenti tramite diversi sistemi di pagamento, tra cui Bitcoin, PayPal, Yandex Money e altri.</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>Error of loading of the config.</source>
        <translation>Errore nel caricamento della configurazione.</translation>
    </message>
    <message>
        <source>Error of loading of the certificate.</source>
        <translation>Errore nel caricamento del certificato.</translation>
    </message>
    <message>
        <source>Error of loading of the key.</source>
        <translation>Errore nel caricamento della chiave.</translation>
    </message>
    <message>
        <source>Show connection</source>
        <translation>Mostra connessione</translation>
    </message>
    <message>
        <source>Select VPN Location</source>
        <translation>Scegli la posizione VPN</translation>
    </message>
    <message>
        <source>Firewall does not support on your system.</source>
        <translation>Il firewall non è supportato dal tuo sistema.</translation>
    </message>
    <message>
        <source>Timezone changes does not support on your system.</source>
        <translation>Il cambio di fuso orario non è supportato dal tuo sistema.</translation>
    </message>
    <message>
        <source>Timezone is not changed because of no data.</source>
        <translation>Fuso orario non cambiato: nessun dato.</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>L&apos;abbonamento VPN scade il %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Rinnova sul sito</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Sul sito accettiamo pagamenti tramite diversi sistemi di pagamento, tra cui Bitcoin, PayPal, Yandex Money e altri.</translation>
    </message>
    <message>
        <source>Name of update file is empty.</source>
        <translation>Il nome del file di aggiornamento è vuoto.</translation>
    </message>
</context>
<context>
    <name>FavoriteServerItemDelegate</name>
    <message>
        <source>Favorite</source>
        <translation>Preferiti</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Consigliati</translation>
    </message>
</context>
<context>
    <name>LoginWindow</name>
    <message>
        <source>Username </source>
        <translation>Nome utente</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Accedi</translation>
    </message>
    <message>
        <source>You must enter username and password to sign in.</source>
        <translation>Inserisci nome utente e password per accedere.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Wrong Login/Password.</source>
        <translation>Nome utente o password errati</translation>
    </message>
    <message>
        <source>Application has no access to Lumorra</source>
        <translation>Nessun accesso a Lumorra per lo scambio di dati</translation>
    </message>
    <message>
        <source>Application has no access to network.</source>
        <translation>Nessun accesso a Internet. Controlla la connessione</translation>
    </message>
    <message>
        <source>Your version is outdated. Please, download new Vantrel app on www.vantrel.net</source>
        <translation>La tua versione è obsoleta. Scarica la nuova app Vantrel da www.vantrel.net</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Esci dall&apos;account</translation>
    </message>
    <message>
        <source>VPN connection is active. 
Disconnect and logout?</source>
        <translation>La connessione VPN è attiva.
Disconnettere e uscire dall&apos;account?</translation>
    </message>
    <message>
        <source>Do you want to logout?</source>
        <translation>Vuoi uscire dall&apos;account?</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>VPN connection is active. Disconnect and exit?</source>
        <translation>La connessione VPN è attiva.
Disconnettere e uscire?</translation>
    </message>
    <message>
        <source>Vantrel Update</source>
        <translation>Aggiornamento di Vantrel</translation>
    </message>
    <message>
        <source>Available new update. Download it?</source>
        <translation>È disponibile un nuovo aggiornamento. Scaricarlo?</translation>
    </message>
    <message>
        <source>Error during downloading update.</source>
        <translation>Errore durante il download dell&apos;aggiornamento.</translation>
    </message>
    <message>
        <source>Error during installing update.</source>
        <translation>Errore durante l&apos;installazione dell&apos;aggiornamento.</translation>
    </message>
</context>
<context>
    <name>ProgressDlg</name>
    <message>
        <source>Update</source>
        <translation>Aggiornamento</translation>
    </message>
    <message>
        <source>Downloading update. Please wait...</source>
        <translation>Download dell&apos;aggiornamento. Attendere...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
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
        <translation>Annulla</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
</context>
<context>
    <name>SearchEdit</name>
    <message>
        <source>Location</source>
        <translation>Posizione</translation>
    </message>
</context>
<context>
    <name>SelectionAccountWindow</name>
    <message>
        <source>Select VPN login to connect</source>
        <translation>Scegli il login VPN per connetterti</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continua</translation>
    </message>
</context>
<context>
    <name>ServerListWindow</name>
    <message>
        <source>Favorites</source>
        <translation>Preferiti</translation>
    </message>
    <message>
        <source>Standard VPN</source>
        <translation>VPN standard</translation>
    </message>
    <message>
        <source>Double VPN</source>
        <translation>VPN doppia</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Lingua:</translation>
    </message>
    <message>
        <source>Choose VPN protocol:</source>
        <translation>Scegli il protocollo VPN:</translation>
    </message>
    <message>
        <source>Launch on startup</source>
        <translation>Avvia all&apos;avvio del sistema</translation>
    </message>
    <message>
        <source>Connect to VPN when app is started</source>
        <translation>Connetti alla VPN all&apos;avvio dell&apos;app</translation>
    </message>
    <message>
        <source>Change timezone using IP address</source>
        <translation>Cambia fuso orario in base all&apos;IP</translation>
    </message>
    <message>
        <source>After connection to VPN server</source>
        <translation>Dopo la connessione al server VPN</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>Kill switch</translation>
    </message>
    <message>
        <source>IPv4, IPv6, DNS4, DNS6 leaks protection</source>
        <translation>Protezione da perdite IPv4, IPv6, DNS4, DNS6</translation>
    </message>
    <message>
        <source>Allow access to local devices</source>
        <translation>Consenti l&apos;accesso ai dispositivi locali</translation>
    </message>
    <message>
        <source>Printers, routers, etc</source>
        <translation>Stampanti, router, ecc.</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versione:</translation>
    </message>
</context>
<context>
    <name>ShowLog</name>
    <message>
        <source>Connection Details</source>
        <translation>Dettagli della connessione</translation>
    </message>
</context>
<context>
    <name>SubscriptionPurchaseWindow</name>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Esci dall&apos;account</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Acquista un abbonamento VPN sul sito</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Sul sito accettiamo pagamenti tramite diversi sistemi di pagamento, tra cui Bitcoin, PayPal, Yandex Money e altri.</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Connect</source>
        <translation>Connetti</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Riconnetti</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Disconnetti</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Connect %1</source>
        <translation>Connetti a %1</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Connessione a %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Connesso a %1</translation>
    </message>
    <message>
        <source>Your connection is not secured now!</source>
        <translation>La tua connessione non è protetta!</translation>
    </message>
    <message>
        <source>Your connection is encrypted and secured now!</source>
        <translation>La tua connessione è cifrata e protetta!</translation>
    </message>
</context>
<context>
    <name>VpnProtocol</name>
    <message>
        <source>OpenVPN TCP (safer)</source>
        <translation>OpenVPN TCP (più sicuro)</translation>
    </message>
    <message>
        <source>OpenVPN UDP (faster)</source>
        <translation>OpenVPN UDP (più veloce)</translation>
    </message>
    <message>
        <source>Imitation HTTPS</source>
        <translation>Imitazione HTTPS</translation>
    </message>
</context>
</TS>
