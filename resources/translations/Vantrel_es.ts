<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>AccountWindow</name>
    <message>
        <source>Account</source>
        <translation>Cuenta</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>Login VPN:</source>
        <translation>Usuario VPN:</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Cambiar</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>La suscripción VPN vence el %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Renovar en el sitio</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Comprar suscripción VPN en el sitio</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>En el sitio aceptamos pagos a través de varios sistemas de pago, como Bitcoin, PayPal, Yandex Money y otros.</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>Error of loading of the config.</source>
        <translation>Error al cargar la configuración.</translation>
    </message>
    <message>
        <source>Error of loading of the certificate.</source>
        <translation>Error al cargar el certificado.</translation>
    </message>
    <message>
        <source>Error of loading of the key.</source>
        <translation>Error al cargar la clave.</translation>
    </message>
    <message>
        <source>Show connection</source>
        <translation>Mostrar conexión</translation>
    </message>
    <message>
        <source>Select VPN Location</source>
        <translation>Elegir ubicación VPN</translation>
    </message>
    <message>
        <source>Firewall does not support on your system.</source>
        <translation>El cortafuegos no es compatible con su sistema.</translation>
    </message>
    <message>
        <source>Timezone changes does not support on your system.</source>
        <translation>El cambio de zona horaria no es compatible con su sistema.</translation>
    </message>
    <message>
        <source>Timezone is not changed because of no data.</source>
        <translation>No se cambió la zona horaria: no hay datos.</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>La suscripción VPN vence el %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Renovar en el sitio</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>En el sitio aceptamos pagos a través de varios sistemas de pago, como Bitcoin, PayPal, Yandex Money y otros.</translation>
    </message>
    <message>
        <source>Name of update file is empty.</source>
        <translation>El nombre del archivo de actualización está vacío.</translation>
    </message>
</context>
<context>
    <name>FavoriteServerItemDelegate</name>
    <message>
        <source>Favorite</source>
        <translation>Favoritos</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Recomendados</translation>
    </message>
</context>
<context>
    <name>LoginWindow</name>
    <message>
        <source>Username </source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>You must enter username and password to sign in.</source>
        <translation>Introduzca usuario y contraseña para iniciar sesión.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Wrong Login/Password.</source>
        <translation>Usuario o contraseña incorrectos</translation>
    </message>
    <message>
        <source>Application has no access to Lumorra</source>
        <translation>Sin acceso a Lumorra para el intercambio de datos</translation>
    </message>
    <message>
        <source>Application has no access to network.</source>
        <translation>Sin acceso a Internet. Compruebe su conexión</translation>
    </message>
    <message>
        <source>Your version is outdated. Please, download new Vantrel app on www.vantrel.net</source>
        <translation>Su versión está obsoleta. Descargue la nueva aplicación Vantrel en www.vantrel.net</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>VPN connection is active. 
Disconnect and logout?</source>
        <translation>La conexión VPN está activa.
¿Desconectar y cerrar sesión?</translation>
    </message>
    <message>
        <source>Do you want to logout?</source>
        <translation>¿Desea cerrar sesión?</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>VPN connection is active. Disconnect and exit?</source>
        <translation>La conexión VPN está activa.
¿Desconectar y salir?</translation>
    </message>
    <message>
        <source>Vantrel Update</source>
        <translation>Actualización de Vantrel</translation>
    </message>
    <message>
        <source>Available new update. Download it?</source>
        <translation>Hay una nueva actualización disponible. ¿Descargarla?</translation>
    </message>
    <message>
        <source>Error during downloading update.</source>
        <translation>Error al descargar la actualización.</translation>
    </message>
    <message>
        <source>Error during installing update.</source>
        <translation>Error al instalar la actualización.</translation>
    </message>
</context>
<context>
    <name>ProgressDlg</name>
    <message>
        <source>Update</source>
        <translation>Actualización</translation>
    </message>
    <message>
        <source>Downloading update. Please wait...</source>
        <translation>Descargando la actualización. Espere...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
</context>
<context>
    <name>SearchEdit</name>
    <message>
        <source>Location</source>
        <translation>Ubicación</translation>
    </message>
</context>
<context>
    <name>SelectionAccountWindow</name>
    <message>
        <source>Select VPN login to connect</source>
        <translation>Elija el usuario VPN para conectarse</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
</context>
<context>
    <name>ServerListWindow</name>
    <message>
        <source>Favorites</source>
        <translation>Favoritos</translation>
    </message>
    <message>
        <source>Standard VPN</source>
        <translation>VPN estándar</translation>
    </message>
    <message>
        <source>Double VPN</source>
        <translation>VPN doble</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Idioma:</translation>
    </message>
    <message>
        <source>Choose VPN protocol:</source>
        <translation>Elegir protocolo VPN:</translation>
    </message>
    <message>
        <source>Launch on startup</source>
        <translation>Iniciar con el sistema</translation>
    </message>
    <message>
        <source>Connect to VPN when app is started</source>
        <translation>Conectar al VPN al iniciar la app</translation>
    </message>
    <message>
        <source>Change timezone using IP address</source>
        <translation>Cambiar zona horaria según la IP</translation>
    </message>
    <message>
        <source>After connection to VPN server</source>
        <translation>Tras conectar al servidor VPN</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>Interruptor de emergencia</translation>
    </message>
    <message>
        <source>IPv4, IPv6, DNS4, DNS6 leaks protection</source>
        <translation>Evita fugas de IPv4, IPv6, DNS4, DNS6</translation>
    </message>
    <message>
        <source>Allow access to local devices</source>
        <translation>Permitir acceso a dispositivos locales</translation>
    </message>
    <message>
        <source>Printers, routers, etc</source>
        <translation>Impresoras, routers, etc.</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versión:</translation>
    </message>
</context>
<context>
    <name>ShowLog</name>
    <message>
        <source>Connection Details</source>
        <translation>Detalles de la conexión</translation>
    </message>
</context>
<context>
    <name>SubscriptionPurchaseWindow</name>
    <message>
        <source>Account</source>
        <translation>Cuenta</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Comprar suscripción VPN en el sitio</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>En el sitio aceptamos pagos a través de varios sistemas de pago, como Bitcoin, PayPal, Yandex Money y otros.</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Reconectar</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Desconectar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Connect %1</source>
        <translation>Conectar a %1</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Conectando a %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Conectado a %1</translation>
    </message>
    <message>
        <source>Your connection is not secured now!</source>
        <translation>¡Su conexión no está protegida!</translation>
    </message>
    <message>
        <source>Your connection is encrypted and secured now!</source>
        <translation>¡Su conexión está cifrada y protegida!</translation>
    </message>
</context>
<context>
    <name>VpnProtocol</name>
    <message>
        <source>OpenVPN TCP (safer)</source>
        <translation>OpenVPN TCP (más seguro)</translation>
    </message>
    <message>
        <source>OpenVPN UDP (faster)</source>
        <translation>OpenVPN UDP (más rápido)</translation>
    </message>
    <message>
        <source>Imitation HTTPS</source>
        <translation>Imitación HTTPS</translation>
    </message>
</context>
</TS>
