<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk" sourcelanguage="en">
<context>
    <name>AccountWindow</name>
    <message>
        <source>Account</source>
        <translation>Акаунт</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Вийти</translation>
    </message>
    <message>
        <source>Login VPN:</source>
        <translation>Логін VPN:</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Змінити</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>VPN-підписка закінчується: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Продовжити на сайті</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Купити VPN-підписку на сайті</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>На сайті ми приймаємо оплату через різні платіжні системи, зокрема Bitcoin, PayPal, Yandex Money та інші.</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>Error of loading of the config.</source>
        <translation>Помилка завантаження конфігурації.</translation>
    </message>
    <message>
        <source>Error of loading of the certificate.</source>
        <translation>Помилка завантаження сертифіката.</translation>
    </message>
    <message>
        <source>Error of loading of the key.</source>
        <translation>Помилка завантаження ключа.</translation>
    </message>
    <message>
        <source>Show connection</source>
        <translation>Показати з&apos;єднання</translation>
    </message>
    <message>
        <source>Select VPN Location</source>
        <translation>Вибрати VPN-локацію</translation>
    </message>
    <message>
        <source>Firewall does not support on your system.</source>
        <translation>Брандмауер не підтримується у вашій системі.</translation>
    </message>
    <message>
        <source>Timezone changes does not support on your system.</source>
        <translation>Зміна часового поясу не підтримується у вашій системі.</translation>
    </message>
    <message>
        <source>Timezone is not changed because of no data.</source>
        <translation>Часовий пояс не змінено: немає даних.</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>VPN-підписка закінчується: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Продовжити на сайті</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>На сайті ми приймаємо оплату через різні платіжні системи, зокрема Bitcoin, PayPal, Yandex Money та інші.</translation>
    </message>
    <message>
        <source>Name of update file is empty.</source>
        <translation>Ім&apos;я файлу оновлення порожнє.</translation>
    </message>
</context>
<context>
    <name>FavoriteServerItemDelegate</name>
    <message>
        <source>Favorite</source>
        <translation>Обране</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Рекомендовані</translation>
    </message>
</context>
<context>
    <name>LoginWindow</name>
    <message>
        <source>Username </source>
        <translation>Ім&apos;я користувача</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Увійти</translation>
    </message>
    <message>
        <source>You must enter username and password to sign in.</source>
        <translation>Введіть ім&apos;я користувача та пароль для входу.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Wrong Login/Password.</source>
        <translation>Неправильний логін або пароль</translation>
    </message>
    <message>
        <source>Application has no access to Lumorra</source>
        <translation>Немає доступу до Lumorra для обміну даними</translation>
    </message>
    <message>
        <source>Application has no access to network.</source>
        <translation>Немає доступу до Інтернету. Перевірте з&apos;єднання</translation>
    </message>
    <message>
        <source>Your version is outdated. Please, download new Vantrel app on www.vantrel.net</source>
        <translation>Ваша версія застаріла. Завантажте новий застосунок Vantrel на www.vantrel.net</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Вийти</translation>
    </message>
    <message>
        <source>VPN connection is active. 
Disconnect and logout?</source>
        <translation>VPN-з&apos;єднання активне.
Відключитися та вийти з акаунта?</translation>
    </message>
    <message>
        <source>Do you want to logout?</source>
        <translation>Ви бажаєте вийти з акаунта?</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Вихід</translation>
    </message>
    <message>
        <source>VPN connection is active. Disconnect and exit?</source>
        <translation>VPN-з&apos;єднання активне.
Відключитися та вийти?</translation>
    </message>
    <message>
        <source>Vantrel Update</source>
        <translation>Оновлення Vantrel</translation>
    </message>
    <message>
        <source>Available new update. Download it?</source>
        <translation>Доступне нове оновлення. Завантажити його?</translation>
    </message>
    <message>
        <source>Error during downloading update.</source>
        <translation>Помилка під час завантаження оновлення.</translation>
    </message>
    <message>
        <source>Error during installing update.</source>
        <translation>Помилка під час встановлення оновлення.</translation>
    </message>
</context>
<context>
    <name>ProgressDlg</name>
    <message>
        <source>Update</source>
        <translation>Оновлення</translation>
    </message>
    <message>
        <source>Downloading update. Please wait...</source>
        <translation>Завантаження оновлення. Зачекайте...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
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
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Ні</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Так</translation>
    </message>
</context>
<context>
    <name>SearchEdit</name>
    <message>
        <source>Location</source>
        <translation>Локація</translation>
    </message>
</context>
<context>
    <name>SelectionAccountWindow</name>
    <message>
        <source>Select VPN login to connect</source>
        <translation>Виберіть VPN-логін для підключення</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Продовжити</translation>
    </message>
</context>
<context>
    <name>ServerListWindow</name>
    <message>
        <source>Favorites</source>
        <translation>Обране</translation>
    </message>
    <message>
        <source>Standard VPN</source>
        <translation>Звичайні VPN</translation>
    </message>
    <message>
        <source>Double VPN</source>
        <translation>Подвійні VPN</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Мова:</translation>
    </message>
    <message>
        <source>Choose VPN protocol:</source>
        <translation>Виберіть VPN-протокол:</translation>
    </message>
    <message>
        <source>Launch on startup</source>
        <translation>Запускати під час старту системи</translation>
    </message>
    <message>
        <source>Connect to VPN when app is started</source>
        <translation>Підключатися до VPN під час запуску</translation>
    </message>
    <message>
        <source>Change timezone using IP address</source>
        <translation>Змінювати часовий пояс за IP-адресою</translation>
    </message>
    <message>
        <source>After connection to VPN server</source>
        <translation>Після підключення до VPN-сервера</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>Kill switch</translation>
    </message>
    <message>
        <source>IPv4, IPv6, DNS4, DNS6 leaks protection</source>
        <translation>Захист від витоків IPv4, IPv6, DNS4, DNS6</translation>
    </message>
    <message>
        <source>Allow access to local devices</source>
        <translation>Доступ до локальних пристроїв</translation>
    </message>
    <message>
        <source>Printers, routers, etc</source>
        <translation>Принтери, роутери тощо</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Версія:</translation>
    </message>
</context>
<context>
    <name>ShowLog</name>
    <message>
        <source>Connection Details</source>
        <translation>Відомості про з&apos;єднання</translation>
    </message>
</context>
<context>
    <name>SubscriptionPurchaseWindow</name>
    <message>
        <source>Account</source>
        <translation>Акаунт</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Вийти</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Купити VPN-підписку на сайті</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>На сайті ми приймаємо оплату через різні платіжні системи, зокрема Bitcoin, PayPal, Yandex Money та інші.</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Connect</source>
        <translation>Підключити</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Перепідключити</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Відключити</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Вихід</translation>
    </message>
    <message>
        <source>Connect %1</source>
        <translation>Підключитися до %1</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Підключення до %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Підключено до %1</translation>
    </message>
    <message>
        <source>Your connection is not secured now!</source>
        <translation>Ваше з&apos;єднання не захищене!</translation>
    </message>
    <message>
        <source>Your connection is encrypted and secured now!</source>
        <translation>Ваше з&apos;єднання зашифроване та захищене!</translation>
    </message>
</context>
<context>
    <name>VpnProtocol</name>
    <message>
        <source>OpenVPN TCP (safer)</source>
        <translation>OpenVPN TCP (надійніше)</translation>
    </message>
    <message>
        <source>OpenVPN UDP (faster)</source>
        <translation>OpenVPN UDP (швидше)</translation>
    </message>
    <message>
        <source>Imitation HTTPS</source>
        <translation>Імітація HTTPS</translation>
    </message>
</context>
</TS>
