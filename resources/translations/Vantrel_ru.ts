<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>AccountWindow</name>
    <message>
        <source>Account</source>
        <translation>Аккаунт</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Login VPN:</source>
        <translation>Логин VPN:</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Сменить</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>VPN-подписка истекает: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Продлить на сайте</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Купить VPN-подписку на сайте</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>На сайте мы принимаем оплату через различные платёжные системы, включая Bitcoin, PayPal, Яндекс.Деньги и другие.</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>Error of loading of the config.</source>
        <translation>Ошибка загрузки конфигурации.</translation>
    </message>
    <message>
        <source>Error of loading of the certificate.</source>
        <translation>Ошибка загрузки сертификата.</translation>
    </message>
    <message>
        <source>Error of loading of the key.</source>
        <translation>Ошибка загрузки ключа.</translation>
    </message>
    <message>
        <source>Show connection</source>
        <translation>Показать подключение</translation>
    </message>
    <message>
        <source>Select VPN Location</source>
        <translation>Выбрать VPN-локацию</translation>
    </message>
    <message>
        <source>Firewall does not support on your system.</source>
        <translation>Брандмауэр не поддерживается в вашей системе.</translation>
    </message>
    <message>
        <source>Timezone changes does not support on your system.</source>
        <translation>Смена часового пояса не поддерживается в вашей системе.</translation>
    </message>
    <message>
        <source>Timezone is not changed because of no data.</source>
        <translation>Часовой пояс не изменён: нет данных.</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>VPN-подписка истекает: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Продлить на сайте</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>На сайте мы принимаем оплату через различные платёжные системы, включая Bitcoin, PayPal, Яндекс.Деньги и другие.</translation>
    </message>
    <message>
        <source>Name of update file is empty.</source>
        <translation>Имя файла обновления пустое.</translation>
    </message>
</context>
<context>
    <name>FavoriteServerItemDelegate</name>
    <message>
        <source>Favorite</source>
        <translation>Избранное</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Рекомендуемые</translation>
    </message>
</context>
<context>
    <name>LoginWindow</name>
    <message>
        <source>Username </source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>You must enter username and password to sign in.</source>
        <translation>Введите имя пользователя и пароль для входа.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Wrong Login/Password.</source>
        <translation>Неверный логин или пароль</translation>
    </message>
    <message>
        <source>Application has no access to Lumorra</source>
        <translation>Нет доступа к Lumorra для обмена данными</translation>
    </message>
    <message>
        <source>Application has no access to network.</source>
        <translation>Нет доступа к Интернету. Проверьте подключение</translation>
    </message>
    <message>
        <source>Your version is outdated. Please, download new Vantrel app on www.vantrel.net</source>
        <translation>Ваша версия устарела. Скачайте новое приложение Vantrel на www.vantrel.net</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>VPN connection is active. 
Disconnect and logout?</source>
        <translation>VPN-соединение активно.
Отключиться и выйти из аккаунта?</translation>
    </message>
    <message>
        <source>Do you want to logout?</source>
        <translation>Вы хотите выйти из аккаунта?</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>VPN connection is active. Disconnect and exit?</source>
        <translation>VPN-соединение активно.
Отключиться и выйти?</translation>
    </message>
    <message>
        <source>Vantrel Update</source>
        <translation>Обновление Vantrel</translation>
    </message>
    <message>
        <source>Available new update. Download it?</source>
        <translation>Доступно новое обновление. Скачать его?</translation>
    </message>
    <message>
        <source>Error during downloading update.</source>
        <translation>Ошибка при загрузке обновления.</translation>
    </message>
    <message>
        <source>Error during installing update.</source>
        <translation>Ошибка при установке обновления.</translation>
    </message>
</context>
<context>
    <name>ProgressDlg</name>
    <message>
        <source>Update</source>
        <translation>Обновление</translation>
    </message>
    <message>
        <source>Downloading update. Please wait...</source>
        <translation>Загрузка обновления. Подождите...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
</context>
<context>
    <name>SearchEdit</name>
    <message>
        <source>Location</source>
        <translation>Локация</translation>
    </message>
</context>
<context>
    <name>SelectionAccountWindow</name>
    <message>
        <source>Select VPN login to connect</source>
        <translation>Выберите VPN-логин для подключения</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Продолжить</translation>
    </message>
</context>
<context>
    <name>ServerListWindow</name>
    <message>
        <source>Favorites</source>
        <translation>Избранное</translation>
    </message>
    <message>
        <source>Standard VPN</source>
        <translation>Обычные VPN</translation>
    </message>
    <message>
        <source>Double VPN</source>
        <translation>Двойной VPN</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Язык:</translation>
    </message>
    <message>
        <source>Choose VPN protocol:</source>
        <translation>Выберите VPN-протокол:</translation>
    </message>
    <message>
        <source>Launch on startup</source>
        <translation>Запускать при старте системы</translation>
    </message>
    <message>
        <source>Connect to VPN when app is started</source>
        <translation>Подключаться к VPN при запуске</translation>
    </message>
    <message>
        <source>Change timezone using IP address</source>
        <translation>Менять часовой пояс по IP-адресу</translation>
    </message>
    <message>
        <source>After connection to VPN server</source>
        <translation>После подключения к VPN-серверу</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>Kill switch</translation>
    </message>
    <message>
        <source>IPv4, IPv6, DNS4, DNS6 leaks protection</source>
        <translation>Защита от утечек IPv4, IPv6, DNS4, DNS6</translation>
    </message>
    <message>
        <source>Allow access to local devices</source>
        <translation>Доступ к локальным устройствам</translation>
    </message>
    <message>
        <source>Printers, routers, etc</source>
        <translation>Принтеры, роутеры и т. д.</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Версия:</translation>
    </message>
</context>
<context>
    <name>ShowLog</name>
    <message>
        <source>Connection Details</source>
        <translation>Сведения о подключении</translation>
    </message>
</context>
<context>
    <name>SubscriptionPurchaseWindow</name>
    <message>
        <source>Account</source>
        <translation>Аккаунт</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Купить VPN-подписку на сайте</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>На сайте мы принимаем оплату через различные платёжные системы, включая Bitcoin, PayPal, Яндекс.Деньги и другие.</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Connect</source>
        <translation>Подключить</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Переподключить</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Connect %1</source>
        <translation>Подключиться к %1</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Подключение к %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Подключено к %1</translation>
    </message>
    <message>
        <source>Your connection is not secured now!</source>
        <translation>Ваше соединение не защищено!</translation>
    </message>
    <message>
        <source>Your connection is encrypted and secured now!</source>
        <translation>Ваше соединение зашифровано и защищено!</translation>
    </message>
</context>
<context>
    <name>VpnProtocol</name>
    <message>
        <source>OpenVPN TCP (safer)</source>
        <translation>OpenVPN TCP (надёжнее)</translation>
    </message>
    <message>
        <source>OpenVPN UDP (faster)</source>
        <translation>OpenVPN UDP (быстрее)</translation>
    </message>
    <message>
        <source>Imitation HTTPS</source>
        <translation>Имитация HTTPS</translation>
    </message>
</context>
</TS>
