<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>AccountWindow</name>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Wyloguj</translation>
    </message>
    <message>
        <source>Login VPN:</source>
        <translation>Login VPN:</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Zmień</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>Subskrypcja VPN wygasa: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Odnów na stronie</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Kup subskrypcję VPN na stronie</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Na stronie przyjmujemy płatności przez różne systemy płatności, w tym Bitcoin, PayPal, Yandex Money i inne.</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>Error of loading of the config.</source>
        <translation>Błąd wczytywania konfiguracji.</translation>
    </message>
    <message>
        <source>Error of loading of the certificate.</source>
        <translation>Błąd wczytywania certyfikatu.</translation>
    </message>
    <message>
        <source>Error of loading of the key.</source>
        <translation>Błąd wczytywania klucza.</translation>
    </message>
    <message>
        <source>Show connection</source>
        <translation>Pokaż połączenie</translation>
    </message>
    <message>
        <source>Select VPN Location</source>
        <translation>Wybierz lokalizację VPN</translation>
    </message>
    <message>
        <source>Firewall does not support on your system.</source>
        <translation>Zapora nie jest obsługiwana w Twoim systemie.</translation>
    </message>
    <message>
        <source>Timezone changes does not support on your system.</source>
        <translation>Zmiana strefy czasowej nie jest obsługiwana w Twoim systemie.</translation>
    </message>
    <message>
        <source>Timezone is not changed because of no data.</source>
        <translation>Nie zmieniono strefy czasowej: brak danych.</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>Subskrypcja VPN wygasa: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Odnów na stronie</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Na stronie przyjmujemy płatności przez różne systemy płatności, w tym Bitcoin, PayPal, Yandex Money i inne.</translation>
    </message>
    <message>
        <source>Name of update file is empty.</source>
        <translation>Nazwa pliku aktualizacji jest pusta.</translation>
    </message>
</context>
<context>
    <name>FavoriteServerItemDelegate</name>
    <message>
        <source>Favorite</source>
        <translation>Ulubione</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Polecane</translation>
    </message>
</context>
<context>
    <name>LoginWindow</name>
    <message>
        <source>Username </source>
        <translation>Nazwa użytkownika</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Hasło</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Zaloguj</translation>
    </message>
    <message>
        <source>You must enter username and password to sign in.</source>
        <translation>Podaj nazwę użytkownika i hasło, aby się zalogować.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Wrong Login/Password.</source>
        <translation>Błędna nazwa użytkownika lub hasło</translation>
    </message>
    <message>
        <source>Application has no access to Lumorra</source>
        <translation>Brak dostępu do Lumorra w celu wymiany danych</translation>
    </message>
    <message>
        <source>Application has no access to network.</source>
        <translation>Brak dostępu do Internetu. Sprawdź połączenie</translation>
    </message>
    <message>
        <source>Your version is outdated. Please, download new Vantrel app on www.vantrel.net</source>
        <translation>Twoja wersja jest nieaktualna. Pobierz nową aplikację Vantrel ze strony www.vantrel.net</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Wyloguj</translation>
    </message>
    <message>
        <source>VPN connection is active. 
Disconnect and logout?</source>
        <translation>Połączenie VPN jest aktywne.
Rozłączyć i wylogować?</translation>
    </message>
    <message>
        <source>Do you want to logout?</source>
        <translation>Czy chcesz się wylogować?</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Wyjście</translation>
    </message>
    <message>
        <source>VPN connection is active. Disconnect and exit?</source>
        <translation>Połączenie VPN jest aktywne.
Rozłączyć i zakończyć?</translation>
    </message>
    <message>
        <source>Vantrel Update</source>
        <translation>Aktualizacja Vantrel</translation>
    </message>
    <message>
        <source>Available new update. Download it?</source>
        <translation>Dostępna jest nowa aktualizacja. Pobrać ją?</translation>
    </message>
    <message>
        <source>Error during downloading update.</source>
        <translation>Błąd podczas pobierania aktualizacji.</translation>
    </message>
    <message>
        <source>Error during installing update.</source>
        <translation>Błąd podczas instalowania aktualizacji.</translation>
    </message>
</context>
<context>
    <name>ProgressDlg</name>
    <message>
        <source>Update</source>
        <translation>Aktualizacja</translation>
    </message>
    <message>
        <source>Downloading update. Please wait...</source>
        <translation>Pobieranie aktualizacji. Proszę czekać...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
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
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Tak</translation>
    </message>
</context>
<context>
    <name>SearchEdit</name>
    <message>
        <source>Location</source>
        <translation>Lokalizacja</translation>
    </message>
</context>
<context>
    <name>SelectionAccountWindow</name>
    <message>
        <source>Select VPN login to connect</source>
        <translation>Wybierz login VPN do połączenia</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Dalej</translation>
    </message>
</context>
<context>
    <name>ServerListWindow</name>
    <message>
        <source>Favorites</source>
        <translation>Ulubione</translation>
    </message>
    <message>
        <source>Standard VPN</source>
        <translation>Zwykły VPN</translation>
    </message>
    <message>
        <source>Double VPN</source>
        <translation>Podwójny VPN</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Język:</translation>
    </message>
    <message>
        <source>Choose VPN protocol:</source>
        <translation>Wybierz protokół VPN:</translation>
    </message>
    <message>
        <source>Launch on startup</source>
        <translation>Uruchamiaj przy starcie systemu</translation>
    </message>
    <message>
        <source>Connect to VPN when app is started</source>
        <translation>Łącz z VPN po uruchomieniu aplikacji</translation>
    </message>
    <message>
        <source>Change timezone using IP address</source>
        <translation>Zmieniaj strefę czasową według IP</translation>
    </message>
    <message>
        <source>After connection to VPN server</source>
        <translation>Po połączeniu z serwerem VPN</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>Kill switch</translation>
    </message>
    <message>
        <source>IPv4, IPv6, DNS4, DNS6 leaks protection</source>
        <translation>Bez wycieków IPv4, IPv6, DNS4, DNS6</translation>
    </message>
    <message>
        <source>Allow access to local devices</source>
        <translation>Zezwalaj na dostęp do urządzeń lokalnych</translation>
    </message>
    <message>
        <source>Printers, routers, etc</source>
        <translation>Drukarki, routery itp.</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Wersja:</translation>
    </message>
</context>
<context>
    <name>ShowLog</name>
    <message>
        <source>Connection Details</source>
        <translation>Szczegóły połączenia</translation>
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
        <translation>Wyloguj</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Kup subskrypcję VPN na stronie</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Na stronie przyjmujemy płatności przez różne systemy płatności, w tym Bitcoin, PayPal, Yandex Money i inne.</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Connect</source>
        <translation>Połącz</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Połącz ponownie</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Rozłącz</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>Connect %1</source>
        <translation>Połącz z %1</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Łączenie z %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Połączono z %1</translation>
    </message>
    <message>
        <source>Your connection is not secured now!</source>
        <translation>Twoje połączenie nie jest chronione!</translation>
    </message>
    <message>
        <source>Your connection is encrypted and secured now!</source>
        <translation>Twoje połączenie jest szyfrowane i chronione!</translation>
    </message>
</context>
<context>
    <name>VpnProtocol</name>
    <message>
        <source>OpenVPN TCP (safer)</source>
        <translation>OpenVPN TCP (bezpieczniej)</translation>
    </message>
    <message>
        <source>OpenVPN UDP (faster)</source>
        <translation>OpenVPN UDP (szybciej)</translation>
    </message>
    <message>
        <source>Imitation HTTPS</source>
        <translation>Imitacja HTTPS</translation>
    </message>
</context>
</TS>
