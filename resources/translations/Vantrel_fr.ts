<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>AccountWindow</name>
    <message>
        <source>Account</source>
        <translation>Compte</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Déconnexion</translation>
    </message>
    <message>
        <source>Login VPN:</source>
        <translation>Identifiant VPN :</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Changer</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>L&apos;abonnement VPN expire le %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Renouveler sur le site</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Acheter un abonnement VPN sur le site</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Sur le site, nous acceptons les paiements par divers systèmes de paiement, dont Bitcoin, PayPal, Yandex Money et d&apos;autres.</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>Error of loading of the config.</source>
        <translation>Erreur de chargement de la configuration.</translation>
    </message>
    <message>
        <source>Error of loading of the certificate.</source>
        <translation>Erreur de chargement du certificat.</translation>
    </message>
    <message>
        <source>Error of loading of the key.</source>
        <translation>Erreur de chargement de la clé.</translation>
    </message>
    <message>
        <source>Show connection</source>
        <translation>Afficher la connexion</translation>
    </message>
    <message>
        <source>Select VPN Location</source>
        <translation>Choisir un emplacement VPN</translation>
    </message>
    <message>
        <source>Firewall does not support on your system.</source>
        <translation>Le pare-feu n&apos;est pas pris en charge sur votre système.</translation>
    </message>
    <message>
        <source>Timezone changes does not support on your system.</source>
        <translation>Le changement de fuseau horaire n&apos;est pas pris en charge sur votre système.</translation>
    </message>
    <message>
        <source>Timezone is not changed because of no data.</source>
        <translation>Fuseau horaire inchangé : aucune donnée.</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>L&apos;abonnement VPN expire le %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Renouveler sur le site</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Sur le site, nous acceptons les paiements par divers systèmes de paiement, dont Bitcoin, PayPal, Yandex Money et d&apos;autres.</translation>
    </message>
    <message>
        <source>Name of update file is empty.</source>
        <translation>Le nom du fichier de mise à jour est vide.</translation>
    </message>
</context>
<context>
    <name>FavoriteServerItemDelegate</name>
    <message>
        <source>Favorite</source>
        <translation>Favoris</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Recommandés</translation>
    </message>
</context>
<context>
    <name>LoginWindow</name>
    <message>
        <source>Username </source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>You must enter username and password to sign in.</source>
        <translation>Saisissez le nom d&apos;utilisateur et le mot de passe pour vous connecter.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Wrong Login/Password.</source>
        <translation>Nom d&apos;utilisateur ou mot de passe incorrect</translation>
    </message>
    <message>
        <source>Application has no access to Lumorra</source>
        <translation>Pas d&apos;accès à Lumorra pour l&apos;échange de données</translation>
    </message>
    <message>
        <source>Application has no access to network.</source>
        <translation>Pas d&apos;accès à Internet. Vérifiez votre connexion</translation>
    </message>
    <message>
        <source>Your version is outdated. Please, download new Vantrel app on www.vantrel.net</source>
        <translation>Votre version est obsolète. Téléchargez la nouvelle application Vantrel sur www.vantrel.net</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Déconnexion</translation>
    </message>
    <message>
        <source>VPN connection is active. 
Disconnect and logout?</source>
        <translation>La connexion VPN est active.
Déconnecter et fermer la session ?</translation>
    </message>
    <message>
        <source>Do you want to logout?</source>
        <translation>Voulez-vous fermer la session ?</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>VPN connection is active. Disconnect and exit?</source>
        <translation>La connexion VPN est active.
Déconnecter et quitter ?</translation>
    </message>
    <message>
        <source>Vantrel Update</source>
        <translation>Mise à jour de Vantrel</translation>
    </message>
    <message>
        <source>Available new update. Download it?</source>
        <translation>Une nouvelle mise à jour est disponible. La télécharger ?</translation>
    </message>
    <message>
        <source>Error during downloading update.</source>
        <translation>Erreur lors du téléchargement de la mise à jour.</translation>
    </message>
    <message>
        <source>Error during installing update.</source>
        <translation>Erreur lors de l&apos;installation de la mise à jour.</translation>
    </message>
</context>
<context>
    <name>ProgressDlg</name>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>Downloading update. Please wait...</source>
        <translation>Téléchargement de la mise à jour. Veuillez patienter...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Annuler</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
</context>
<context>
    <name>SearchEdit</name>
    <message>
        <source>Location</source>
        <translation>Emplacement</translation>
    </message>
</context>
<context>
    <name>SelectionAccountWindow</name>
    <message>
        <source>Select VPN login to connect</source>
        <translation>Choisissez l&apos;identifiant VPN à utiliser</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
</context>
<context>
    <name>ServerListWindow</name>
    <message>
        <source>Favorites</source>
        <translation>Favoris</translation>
    </message>
    <message>
        <source>Standard VPN</source>
        <translation>VPN standard</translation>
    </message>
    <message>
        <source>Double VPN</source>
        <translation>VPN double</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Langue :</translation>
    </message>
    <message>
        <source>Choose VPN protocol:</source>
        <translation>Choisir le protocole VPN :</translation>
    </message>
    <message>
        <source>Launch on startup</source>
        <translation>Lancer au démarrage du système</translation>
    </message>
    <message>
        <source>Connect to VPN when app is started</source>
        <translation>Se connecter au VPN au lancement</translation>
    </message>
    <message>
        <source>Change timezone using IP address</source>
        <translation>Changer le fuseau horaire selon l&apos;IP</translation>
    </message>
    <message>
        <source>After connection to VPN server</source>
        <translation>Après la connexion au serveur VPN</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>Coupe-circuit</translation>
    </message>
    <message>
        <source>IPv4, IPv6, DNS4, DNS6 leaks protection</source>
        <translation>Anti-fuites IPv4, IPv6, DNS4, DNS6</translation>
    </message>
    <message>
        <source>Allow access to local devices</source>
        <translation>Autoriser l&apos;accès aux appareils locaux</translation>
    </message>
    <message>
        <source>Printers, routers, etc</source>
        <translation>Imprimantes, routeurs, etc.</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version :</translation>
    </message>
</context>
<context>
    <name>ShowLog</name>
    <message>
        <source>Connection Details</source>
        <translation>Détails de la connexion</translation>
    </message>
</context>
<context>
    <name>SubscriptionPurchaseWindow</name>
    <message>
        <source>Account</source>
        <translation>Compte</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Déconnexion</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Acheter un abonnement VPN sur le site</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Sur le site, nous acceptons les paiements par divers systèmes de paiement, dont Bitcoin, PayPal, Yandex Money et d&apos;autres.</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Reconnecter</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Déconnecter</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Connect %1</source>
        <translation>Se connecter à %1</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Connexion à %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Connecté à %1</translation>
    </message>
    <message>
        <source>Your connection is not secured now!</source>
        <translation>Votre connexion n&apos;est pas sécurisée !</translation>
    </message>
    <message>
        <source>Your connection is encrypted and secured now!</source>
        <translation>Votre connexion est chiffrée et sécurisée !</translation>
    </message>
</context>
<context>
    <name>VpnProtocol</name>
    <message>
        <source>OpenVPN TCP (safer)</source>
        <translation>OpenVPN TCP (plus sûr)</translation>
    </message>
    <message>
        <source>OpenVPN UDP (faster)</source>
        <translation>OpenVPN UDP (plus rapide)</translation>
    </message>
    <message>
        <source>Imitation HTTPS</source>
        <translation>Imitation HTTPS</translation>
    </message>
</context>
</TS>
