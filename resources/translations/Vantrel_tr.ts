<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr" sourcelanguage="en">
<context>
    <name>AccountWindow</name>
    <message>
        <source>Account</source>
        <translation>Hesap</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Oturumu kapat</translation>
    </message>
    <message>
        <source>Login VPN:</source>
        <translation>VPN kullanıcı adı:</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Değiştir</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>VPN aboneliğinin bitişi: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Sitede yenile</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Sitede VPN aboneliği satın al</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Sitede Bitcoin, PayPal, Yandex Money ve diğerleri dahil çeşitli ödeme sistemleriyle ödeme kabul ediyoruz.</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>Error of loading of the config.</source>
        <translation>Yapılandırma yüklenirken hata oluştu.</translation>
    </message>
    <message>
        <source>Error of loading of the certificate.</source>
        <translation>Sertifika yüklenirken hata oluştu.</translation>
    </message>
    <message>
        <source>Error of loading of the key.</source>
        <translation>Anahtar yüklenirken hata oluştu.</translation>
    </message>
    <message>
        <source>Show connection</source>
        <translation>Bağlantıyı göster</translation>
    </message>
    <message>
        <source>Select VPN Location</source>
        <translation>VPN konumu seçin</translation>
    </message>
    <message>
        <source>Firewall does not support on your system.</source>
        <translation>Güvenlik duvarı sisteminizde desteklenmiyor.</translation>
    </message>
    <message>
        <source>Timezone changes does not support on your system.</source>
        <translation>Saat dilimi değişikliği sisteminizde desteklenmiyor.</translation>
    </message>
    <message>
        <source>Timezone is not changed because of no data.</source>
        <translation>Saat dilimi değiştirilmedi: veri yok.</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>VPN aboneliğinin bitişi: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Sitede yenile</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Sitede Bitcoin, PayPal, Yandex Money ve diğerleri dahil çeşitli ödeme sistemleriyle ödeme kabul ediyoruz.</translation>
    </message>
    <message>
        <source>Name of update file is empty.</source>
        <translation>Güncelleme dosyasının adı boş.</translation>
    </message>
</context>
<context>
    <name>FavoriteServerItemDelegate</name>
    <message>
        <source>Favorite</source>
        <translation>Favoriler</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Önerilenler</translation>
    </message>
</context>
<context>
    <name>LoginWindow</name>
    <message>
        <source>Username </source>
        <translation>Kullanıcı adı</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Giriş yap</translation>
    </message>
    <message>
        <source>You must enter username and password to sign in.</source>
        <translation>Giriş için kullanıcı adı ve şifre girin.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Wrong Login/Password.</source>
        <translation>Kullanıcı adı veya şifre hatalı</translation>
    </message>
    <message>
        <source>Application has no access to Lumorra</source>
        <translation>Veri alışverişi için Lumorra&apos;ya erişim yok</translation>
    </message>
    <message>
        <source>Application has no access to network.</source>
        <translation>İnternet erişimi yok. Bağlantınızı kontrol edin</translation>
    </message>
    <message>
        <source>Your version is outdated. Please, download new Vantrel app on www.vantrel.net</source>
        <translation>Sürümünüz eski. Yeni Vantrel uygulamasını www.vantrel.net adresinden indirin</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Oturumu kapat</translation>
    </message>
    <message>
        <source>VPN connection is active. 
Disconnect and logout?</source>
        <translation>VPN bağlantısı etkin.
Bağlantı kesilip oturum kapatılsın mı?</translation>
    </message>
    <message>
        <source>Do you want to logout?</source>
        <translation>Oturumu kapatmak istiyor musunuz?</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Çıkış</translation>
    </message>
    <message>
        <source>VPN connection is active. Disconnect and exit?</source>
        <translation>VPN bağlantısı etkin.
Bağlantı kesilip çıkılsın mı?</translation>
    </message>
    <message>
        <source>Vantrel Update</source>
        <translation>Vantrel Güncellemesi</translation>
    </message>
    <message>
        <source>Available new update. Download it?</source>
        <translation>Yeni bir güncelleme var. İndirilsin mi?</translation>
    </message>
    <message>
        <source>Error during downloading update.</source>
        <translation>Güncelleme indirilirken hata oluştu.</translation>
    </message>
    <message>
        <source>Error during installing update.</source>
        <translation>Güncelleme yüklenirken hata oluştu.</translation>
    </message>
</context>
<context>
    <name>ProgressDlg</name>
    <message>
        <source>Update</source>
        <translation>Güncelleme</translation>
    </message>
    <message>
        <source>Downloading update. Please wait...</source>
        <translation>Güncelleme indiriliyor. Lütfen bekleyin...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Ok</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Hayır</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Evet</translation>
    </message>
</context>
<context>
    <name>SearchEdit</name>
    <message>
        <source>Location</source>
        <translation>Konum</translation>
    </message>
</context>
<context>
    <name>SelectionAccountWindow</name>
    <message>
        <source>Select VPN login to connect</source>
        <translation>Bağlanmak için VPN hesabı seçin</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Devam</translation>
    </message>
</context>
<context>
    <name>ServerListWindow</name>
    <message>
        <source>Favorites</source>
        <translation>Favoriler</translation>
    </message>
    <message>
        <source>Standard VPN</source>
        <translation>Standart VPN</translation>
    </message>
    <message>
        <source>Double VPN</source>
        <translation>Çift VPN</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Dil:</translation>
    </message>
    <message>
        <source>Choose VPN protocol:</source>
        <translation>VPN protokolü seçin:</translation>
    </message>
    <message>
        <source>Launch on startup</source>
        <translation>Sistem açılışında başlat</translation>
    </message>
    <message>
        <source>Connect to VPN when app is started</source>
        <translation>Uygulama açılınca VPN&apos;e bağlan</translation>
    </message>
    <message>
        <source>Change timezone using IP address</source>
        <translation>Saat dilimini IP adresine göre değiştir</translation>
    </message>
    <message>
        <source>After connection to VPN server</source>
        <translation>VPN sunucusuna bağlandıktan sonra</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>Kill switch</translation>
    </message>
    <message>
        <source>IPv4, IPv6, DNS4, DNS6 leaks protection</source>
        <translation>IPv4, IPv6, DNS4, DNS6 sızıntı koruması</translation>
    </message>
    <message>
        <source>Allow access to local devices</source>
        <translation>Yerel cihazlara erişime izin ver</translation>
    </message>
    <message>
        <source>Printers, routers, etc</source>
        <translation>Yazıcılar, yönlendiriciler vb.</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Sürüm:</translation>
    </message>
</context>
<context>
    <name>ShowLog</name>
    <message>
        <source>Connection Details</source>
        <translation>Bağlantı ayrıntıları</translation>
    </message>
</context>
<context>
    <name>SubscriptionPurchaseWindow</name>
    <message>
        <source>Account</source>
        <translation>Hesap</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Oturumu kapat</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Sitede VPN aboneliği satın al</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Sitede Bitcoin, PayPal, Yandex Money ve diğerleri dahil çeşitli ödeme sistemleriyle ödeme kabul ediyoruz.</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Connect</source>
        <translation>Bağlan</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Yeniden bağlan</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Bağlantıyı kes</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Çıkış</translation>
    </message>
    <message>
        <source>Connect %1</source>
        <translation>Bağlan: %1</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Bağlanıyor: %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Bağlandı: %1</translation>
    </message>
    <message>
        <source>Your connection is not secured now!</source>
        <translation>Bağlantınız güvende değil!</translation>
    </message>
    <message>
        <source>Your connection is encrypted and secured now!</source>
        <translation>Bağlantınız şifreli ve güvende!</translation>
    </message>
</context>
<context>
    <name>VpnProtocol</name>
    <message>
        <source>OpenVPN TCP (safer)</source>
        <translation>OpenVPN TCP (daha güvenli)</translation>
    </message>
    <message>
        <source>OpenVPN UDP (faster)</source>
        <translation>OpenVPN UDP (daha hızlı)</translation>
    </message>
    <message>
        <source>Imitation HTTPS</source>
        <translation>HTTPS taklidi</translation>
    </message>
</context>
</TS>
